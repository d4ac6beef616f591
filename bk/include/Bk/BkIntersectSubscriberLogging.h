#ifndef BK_INTERSECT_SUBSCRIBER_LOGGING_H
#define BK_INTERSECT_SUBSCRIBER_LOGGING_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkUniverse.h"

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

namespace Bk {

class BkContactMaterial;

/// The contact logger: an intersect subscriber that writes one text record per touching
/// pair event into a log file: the frame's absolute time (wall-clock seconds since the
/// frame started), the universe, the two shapes and their materials, and the contact
/// material the pair gets. A universe makes one when the environment variable
/// kEnvVariableName names a configuration file, of the form
///
///     filename: contacts.txt
///     detail_level: terse
///
/// The log file's name takes a process-wide counter before the last '.' of its file-name
/// part (contacts0.txt, contacts1.txt, …; appended to a name without '.'); the level is a
/// number (1 verbose, anything else terse) or a word starting with "terse" or "verbose",
/// verbose when absent. Records are written on the thread that delivers the event.
class BkIntersectSubscriberLogging : public BkUniverse::IntersectSubscriber {
public:
    /// The level of detail of a record; only kVerbose gives the verbose record.
    enum DetailsLevel : int32_t { kTerse = 0, kVerbose = 1 };

    /// The environment variable that names the configuration file.
    static const char* const kEnvVariableName;
    /// Numbers the log files of the process.
    static uint32_t sCnt;
    /// The longest log file name a configuration may give.
    static constexpr size_t kMaxNameLength = 110;
    /// Room for a log file's name with its counter.
    static constexpr size_t kLogNameRoom = kMaxNameLength + 12;

    /// A logger configured from the file that the environment variable names.
    BkIntersectSubscriberLogging();
    /// A logger configured from the file at the path.
    explicit BkIntersectSubscriberLogging(const char* iConfigFilename);
    /// Closes the log file when there is one.
    ~BkIntersectSubscriberLogging() override;
    BkIntersectSubscriberLogging(const BkIntersectSubscriberLogging&) = delete;
    BkIntersectSubscriberLogging& operator=(const BkIntersectSubscriberLogging&) = delete;

    /// Reads the configuration and opens (empties) the log file it names; on a problem,
    /// warns and leaves the logger without a file.
    void init(const char* iConfigFilename);
    /// Reads a configuration's text (length bytes, not terminated) of the file at
    /// configPath: the log file's name with counter in it goes to outName (room bytes,
    /// at least kLogNameRoom), and the level, when the text gives one, to ioLevel. False
    /// with a warning when the text is refused.
    static bool readConfiguration(const char* text, size_t length, const char* configPath, uint32_t counter,
                                  char* outName, size_t room, DetailsLevel* ioLevel);

    /// 2 for a null universe, 1 without a log file; otherwise subscribes to the first and
    /// active events of part-with-part pairs and answers 0.
    int registerLogging(BkUniverse* iUniverse);
    /// The same codes; removes the two subscriptions.
    int unregisterLogging(BkUniverse* iUniverse);

    /// Whether the log file is open.
    bool isValid() const { return mFile != nullptr; }
    bool isEnabled() const { return mEnableLogging; }
    void enable(bool on) { mEnableLogging = on; }
    void setDetailsLevel(DetailsLevel level) { mDetailsLevel = level; }

    /// Writes nothing.
    void notifyDisjoint(BkUniverse::eIntersectEventType type, BkIntersectResult* ires) override;
    /// Writes the record of a touching pair while logging is enabled.
    void notifyIntersect(BkUniverse::eIntersectEventType type, BkIntersectResult* ires,
                         BkDynamicsResponseInput* dres) override;

protected:
    /// Appends the fields of a contact material to the record.
    void writeContactMaterial(const BkContactMaterial* cm);

    FILE* mFile;                ///< the open log file, or null
    DetailsLevel mDetailsLevel; ///< level of detail of the records
    bool mEnableLogging;        ///< records are written only while true
};

} // namespace Bk

BK_API_END

#endif
