#ifndef QOC_ERROR_H
#define QOC_ERROR_H

#include "QocExport.h"
QOC_API_BEGIN

/// The collision layer's numbered error table. Each entry is reported with the prefix
/// "Qoc: ", its description and the caller's text, at most five times; the fifth report
/// says it will not be repeated. The counters are process-wide and no restart resets them.

#include "QoTypes.h"

/// Error levels of the table's entries.
enum QocErrorType { kQocErrorTypeFatal = 0, kQocErrorTypeWarning = 1, kQocErrorTypeInfo = 2 };

/// Error numbers; 2 is not used and 42 ends the table.
enum QocErrorNum {
    kQocErrorNum_GenericFatal = 0,
    kQocErrorNum_GenericWarning = 1,
    kQocErrorNum_InvalidPtr = 3,
    kQocErrorNum_BadCast = 4,
    kQocErrorNum_AllocFailure = 5,
    kQocErrorNum_AssertionFailed = 6,
    kQocErrorNum_BadSetTransInBridge = 7,
    kQocErrorNum_InvalidPtr_CM = 8,
    kQocErrorNum_InvalidPtr_Space = 9,
    kQocErrorNum_InvalidPtr_Geometry = 10,
    kQocErrorNum_InvalidPtr_SPID = 11,
    kQocErrorNum_InvalidPtr_SP = 12,
    kQocErrorNum_InvalidPtr_IR = 13,
    kQocErrorNum_InvalidPair = 14,
    kQocErrorNum_InvalidPtr_CDDT = 15,
    kQocErrorNum_InvalidPtr_RWW = 16,
    kQocErrorNum_InvalidPtr_RWBSP = 17,
    kQocErrorNum_InvalidPtr_TM = 18,
    kQocErrorNum_InvalidFuncOrder_Space = 19,
    kQocErrorNum_InvalidFuncOrder_Bridge = 20,
    kQocErrorNum_InvalidGeoType = 21,
    kQocErrorNum_InvalidIR = 22,
    kQocErrorNum_InvalidRequest = 23,
    kQocErrorNum_Mem_SpaceModelPairPool = 24,
    kQocErrorNum_Mem_SpaceModelPool = 25,
    kQocErrorNum_Mem_PairData = 26,
    kQocErrorNum_contactBufferOverrun = 27,
    kQocErrorNum_TriangleMeshNoTriangles = 28,
    kQocErrorNum_TriangleMeshNotBuilt = 29,
    kQocErrorNum_NoIntersectionFn = 30,
    QocErrorNum_InvalidRequest = 31,
    QocErrorNum_RegisterInteractionUnknownGeom = 32,
    QocErrorNum_FindInteractionUnknownGeom = 33,
    QocErrorNum_SafeTimeUnimplementedCase = 34,
    QocErrorNum_RegisterInteractionWithInvalidGeometryType = 35,
    kQocErrorNum_SpaceNotChanging = 36,
    kQocErrorNum_SpaceIsChanging = 37,
    kQocErrorNum_DestroyModelInSpace = 38,
    kQocErrorNum_boxBoxInvalid = 39,
    kQocErrorNum_InertiaTensorInvalid = 40,
    kQocErrorNum_QocFrameworkNULL = 41,
    kQocMAXErrDefined = 42
};

/// One entry of an error table.
struct QocErrorDescription {
    QoI16 m_errNum;            ///< error number
    QoI16 m_errorLevel;        ///< QocErrorType
    QoI16 m_errorCount;        ///< reports still allowed; 5 at load time
    const char* m_description; ///< message body
};

/// The layer's table, ended by the entry numbered kQocMAXErrDefined.
extern QocErrorDescription gQocCoreErrorList[];

/// Reports the entry of list numbered errorCode with message appended: "Qoc: " + body +
/// message (+ the not-repeated note on the last allowed report) + "\n", as text, never as a
/// format; the composed text is cut to 511 characters. A code not in the list reports through
/// the end entry, which is fatal; a fatal entry ends the process. Silent once the entry's
/// count is used up.
void QocError(QocErrorDescription* list, int errorCode, const char* message);

QOC_API_END

#endif
