/*
 * Holds the layer's table of error texts and turns an error code into one printed message.
 * QocError looks the code up in the list it is given, joins the entry's text with the caller's
 * message, and hands the result to the message routine that fits the entry's level. Each entry
 * also carries the number of reports it has left, so a warning raised over and over falls silent,
 * while a fatal report ends the process. The counts live in the list itself, so they are shared by
 * all callers that pass the same list.
 */
#include "QocError.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "QoMessage.h"

// The texts are kept as the layer has always printed them, spelling included.
QocErrorDescription gQocCoreErrorList[] = {
    {kQocErrorNum_GenericFatal, kQocErrorTypeFatal, 5, ""},
    {kQocErrorNum_GenericWarning, kQocErrorTypeWarning, 5, ""},
    {kQocErrorNum_InvalidPtr, kQocErrorTypeFatal, 5, "Function called with null pointer as argument "},
    {kQocErrorNum_BadCast, kQocErrorTypeFatal, 5, "object not of correct derived type: expecting object of type "},
    {kQocErrorNum_AllocFailure, kQocErrorTypeFatal, 5, "Allocation failed for object of type: "},
    {kQocErrorNum_AssertionFailed, kQocErrorTypeFatal, 5, "Assertion failed: "},
    {kQocErrorNum_BadSetTransInBridge, kQocErrorTypeWarning, 5,
     "Invalid use of QocModelSetTransform(),: This QocModel's transform is automatically updated from a QodBody "
     "transform "},
    {kQocErrorNum_InvalidPtr_CM, kQocErrorTypeFatal, 5, "Invalid QocModelID."},
    {kQocErrorNum_InvalidPtr_Space, kQocErrorTypeFatal, 5, "Invalid QocSpaceID."},
    {kQocErrorNum_InvalidPtr_Geometry, kQocErrorTypeFatal, 5, "Invalid QocGeometryID."},
    {kQocErrorNum_InvalidPtr_SPID, kQocErrorTypeFatal, 5, "Invalid QocSpacePairID."},
    {kQocErrorNum_InvalidPtr_SP, kQocErrorTypeFatal, 5, "Invalid QocModelPair pointer."},
    {kQocErrorNum_InvalidPtr_IR, kQocErrorTypeFatal, 5, "Invalid QocIntersectResult pointer."},
    {kQocErrorNum_InvalidPair, kQocErrorTypeFatal, 5, "QocModelPair contains null model pointer(s),."},
    {kQocErrorNum_InvalidPtr_CDDT, kQocErrorTypeFatal, 5, "Invalid QocDtBridgeID."},
    {kQocErrorNum_InvalidPtr_RWW, kQocErrorTypeFatal, 5, "Invalid QocRwWorldID."},
    {kQocErrorNum_InvalidPtr_RWBSP, kQocErrorTypeFatal, 5, "Invalid QocRwBSPID."},
    {kQocErrorNum_InvalidPtr_TM, kQocErrorTypeFatal, 5, "Expected non null transform pointer."},
    {kQocErrorNum_InvalidFuncOrder_Space, kQocErrorTypeFatal, 5,
     "SpaceUpdate called on unbuilt space.  Invoke SpaceBuild(),"},
    {kQocErrorNum_InvalidFuncOrder_Bridge, kQocErrorTypeFatal, 5,
     "Attempt to SetBody(), without Initializing dynamics bridge (BridgeInit(),),"},
    {kQocErrorNum_InvalidGeoType, kQocErrorTypeFatal, 5,
     "Failed to register new geometry type. Ensure sufficient number of geometries in QocInit()."},
    {kQocErrorNum_InvalidIR, kQocErrorTypeFatal, 5,
     "Invalid Intersect Result. Output contact array pointer must exist."},
    {kQocErrorNum_InvalidRequest, kQocErrorTypeFatal, 5, "Invalid Intersect Request (%s),."},
    {kQocErrorNum_Mem_SpaceModelPairPool, kQocErrorTypeFatal, 5,
     "Out of memory for QocModelPairs in QocSpace. Resizing not implemented. Please use a larger number of pairs in "
     "QocAxisSortCreate."},
    {kQocErrorNum_Mem_SpaceModelPool, kQocErrorTypeFatal, 5,
     "Out of memory for QocModels in QocSpace. Resizing not implemented. Please use a larger number of models in "
     "QocAxisSortCreate."},
    {kQocErrorNum_Mem_PairData, kQocErrorTypeWarning, 5, "Ran out of memory for PairData objects."},
    {kQocErrorNum_contactBufferOverrun, kQocErrorTypeWarning, 5, "Internal error: Ran out of contact in pool, "},
    {kQocErrorNum_TriangleMeshNoTriangles, kQocErrorTypeWarning, 5,
     "TriangleMesh has no triangles, cannot build triangle mesh."},
    {kQocErrorNum_TriangleMeshNotBuilt, kQocErrorTypeFatal, 5,
     "TriangleMesh is not built - the function QocTriangleMeshBuild(mesh), shoud be called."},
    {kQocErrorNum_NoIntersectionFn, kQocErrorTypeWarning, 5,
     "No intersection function available for this pair combination. Pair will be ignored. This could also be due to an "
     "invalid Request for the given pair: "},
    {QocErrorNum_InvalidRequest, kQocErrorTypeWarning, 5, "Invalid Request "},
    {QocErrorNum_RegisterInteractionUnknownGeom, kQocErrorTypeWarning, 5,
     "Attempt to register an interaction involving an unregistered geometry type. Interaction ignored. Pair "
     "combination was "},
    {QocErrorNum_FindInteractionUnknownGeom, kQocErrorTypeWarning, 5,
     "Attempt to find an interaction involving an unregistered geometry type. Empty interaction will be used for debug "
     "version, but release version will produce undefined behaviour."},
    {QocErrorNum_SafeTimeUnimplementedCase, kQocErrorTypeWarning, 5, "Unimplemented case in QocSafeTime in "},
    {QocErrorNum_RegisterInteractionWithInvalidGeometryType, kQocErrorTypeWarning, 5,
     "Attempt to register an interaction involving an invalid geometry type. Failure to register geometry type before "
     "registering interactions?"},
    {kQocErrorNum_SpaceNotChanging, kQocErrorTypeWarning, 5,
     "Attempt to use a state-modification function while QocSpaceIsChanging() is false. Call QocSpaceBeginChanges() "
     "first. Function name: "},
    {kQocErrorNum_SpaceIsChanging, kQocErrorTypeWarning, 5,
     "Attempt to use a state-query function while QocSpaceIsChanging() is true. Call QocSpaceEndChanges() first. "
     "Function name: "},
    {kQocErrorNum_DestroyModelInSpace, kQocErrorTypeWarning, 5,
     "QocModelDestroy: model being destroyed while still in an QocSpace."},
    {kQocErrorNum_boxBoxInvalid, kQocErrorTypeWarning, 5, "QocBoxBox: internal error due to invalid transform."},
    {kQocErrorNum_InertiaTensorInvalid, kQocErrorTypeWarning, 5,
     "QocGeometryGetMassProperties: Inertia tensor matrix is non-symmetric."},
    {kQocErrorNum_QocFrameworkNULL, kQocErrorTypeWarning, 5, "QocTerm: QocQocFramework already terminated."},
    {kQocMAXErrDefined, kQocErrorTypeFatal, 5, "No error"},
};

// The composed text, terminator included.
static const size_t kErrorTextSize = 512;

// The list must be writable, since a report lowers the entry's count, and it must end with a
// kQocMAXErrDefined entry, since nothing else stops the search for an unlisted code. A null
// message is taken as empty text. A warning or info code comes back to the caller, which must then
// give up or go on by itself.
void QocError(QocErrorDescription* list, int errorCode, const char* message)
{
    QocErrorDescription* entry = list;
    // A code with no entry stops at the closing one, so in gQocCoreErrorList it is handled as
    // fatal and draws on that entry's count.
    while (entry->m_errNum != errorCode && entry->m_errNum != kQocMAXErrDefined)
        ++entry;
    // Only codes from 1 to kQocErrorNum_QocFrameworkNULL print the entry's text; for others the
    // message stands alone, though level and count still come from the entry found.
    const char* body = (errorCode < 1 || errorCode > kQocErrorNum_QocFrameworkNULL) ? "" : entry->m_description;
    // With a starting count of 5, the first four reports end in a plain line end, the fifth finds
    // the count at 1 and adds the note, and the sixth returns here without printing.
    if (entry->m_errorCount <= 0)
        return;

    // A text too long for the buffer loses the end of its middle part, so the note and the
    // final line end always survive.
    const char* ending = entry->m_errorCount == 1 ? "\n[This message will not be repeated again!]\n" : "\n";
    char text[kErrorTextSize];
    // The note is 44 characters long, which leaves 468: snprintf then writes at most 467
    // characters and a terminator, and 467 + 44 + 1 fills the 512 exactly.
    const size_t room = kErrorTextSize - strlen(ending);
    snprintf(text, room, "Qoc: %s%s", body ? body : "", message ? message : "");
    strcat(text, ending);
    // Lowered before the message goes out, since the fatal branch does not come back.
    --entry->m_errorCount;

    switch (entry->m_errorLevel) {
    // The text is passed as an argument rather than as the format, so a percent sign in a
    // description or message prints as it stands. The abort ends the process even if QoFatalError
    // returns.
    case kQocErrorTypeFatal: QoFatalError(0, "%s", text); abort();
    case kQocErrorTypeInfo: QoInfo(0, "%s", text); break;
    default: QoWarning(0, "%s", text); break;
    }
}
