#ifndef BK_RESPONSES_H
#define BK_RESPONSES_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// The library's responses: the start, active and end responses of a part-with-part pair,
/// and the start responses of sensor-with-part, sensor-with-sensor and
/// particle-with-sensor pairs. The universe puts one of each in its bridge's response
/// table. Turning contacts into dynamics contacts comes with the bridge's step; until then
/// each response does nothing.

#include "Bk/BkResponse.h"

namespace Bk {

class BkResponseStartBody_Body : public BkResponseHello {
public:
    void operator()(BkBridge*, QocModelPair*, void*, void*, const BkResponsePair*) const override {}
};

class BkResponseBody_Body : public BkResponseActive {
public:
    void operator()(BkBridge*, QocModelPair*, QocIntersectResult*, void*, void*, const BkResponsePair*) const override
    {}
};

class BkResponseEndBody_Body : public BkResponseGoodbye {
public:
    void operator()(BkBridge*, QocModelPair*, void*, void*, const BkResponsePair*) const override {}
};

class BkResponseStart_Sensor_Body : public BkResponseHello {
public:
    void operator()(BkBridge*, QocModelPair*, void*, void*, const BkResponsePair*) const override {}
};

class BkResponseStart_Sensor_Sensor : public BkResponseHello {
public:
    void operator()(BkBridge*, QocModelPair*, void*, void*, const BkResponsePair*) const override {}
};

class BkResponseStart_Sensor_PS : public BkResponseHello {
public:
    void operator()(BkBridge*, QocModelPair*, void*, void*, const BkResponsePair*) const override {}
};

} // namespace Bk

BK_API_END

#endif
