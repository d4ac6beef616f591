#ifndef BK_INTERSECT_SUBSCRIBER_LOGGING_H
#define BK_INTERSECT_SUBSCRIBER_LOGGING_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// The contact logger: an intersect subscriber that writes one record per touching pair
/// event into a log file named by a configuration file. A universe makes one when the
/// environment variable kEnvVariableName names a configuration. This form carries the
/// logger's switches and file; reading the configuration and writing records come later,
/// so a logger has no file and is never valid.

#include "Bk/BkUniverse.h"

#include <stdio.h>

namespace Bk {

class BkIntersectSubscriberLogging : public BkUniverse::IntersectSubscriber {
public:
    /// The environment variable that names the configuration file.
    static const char* const kEnvVariableName;

    /// A logger for the configuration at the path; it is left without a log file.
    explicit BkIntersectSubscriberLogging(const char* iConfigFilename);
    /// Closes the log file when there is one.
    ~BkIntersectSubscriberLogging() override;
    BkIntersectSubscriberLogging(const BkIntersectSubscriberLogging&) = delete;
    BkIntersectSubscriberLogging& operator=(const BkIntersectSubscriberLogging&) = delete;

    /// Whether the log file is open.
    bool isValid() const { return mFile != nullptr; }
    bool isEnabled() const { return mEnableLogging; }
    void enable(bool on) { mEnableLogging = on; }

    void notifyDisjoint(BkUniverse::eIntersectEventType, BkIntersectResult*) override {}
    void notifyIntersect(BkUniverse::eIntersectEventType, BkIntersectResult*, BkDynamicsResponseInput*) override {}

protected:
    FILE* mFile;         ///< the open log file, or null
    bool mEnableLogging; ///< records are written only while true
};

} // namespace Bk

BK_API_END

#endif
