#include "Bk/BkIntersectSubscriberLogging.h"

namespace Bk {

const char* const BkIntersectSubscriberLogging::kEnvVariableName = "BRAKAN_BKCONTACT_LOGGING";

BkIntersectSubscriberLogging::BkIntersectSubscriberLogging(const char* iConfigFilename)
    : mFile(nullptr), mEnableLogging(true)
{
    (void)iConfigFilename;
}

BkIntersectSubscriberLogging::~BkIntersectSubscriberLogging()
{
    if (mFile)
        fclose(mFile);
}

} // namespace Bk
