#ifndef BK_RESPONSES_H
#define BK_RESPONSES_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// The library's responses: the start, active and end responses of a part-with-part pair,
/// and the start responses of sensor-with-part, sensor-with-sensor and
/// particle-with-sensor pairs. The universe puts one of each in its bridge's response
/// table. The part-with-part active response turns a pair's contacts into dynamics contacts
/// of the world, reusing the pair's records in list order and carrying over the state of the
/// contacts of the previous step that the new ones match.

#include "Bk/BkResponse.h"
#include "QoTypes.h"

namespace Bk {

/// Starts a part-with-part pair with the request of its two models' request ids.
class BkResponseStartBody_Body : public BkResponseHello {
public:
    void operator()(BkBridge* inBridge, QocModelPair* pair, void* module1, void* module2,
                    const BkResponsePair* response) const override;
};

/// Turns the contacts of a part-with-part outcome into the pair's dynamics contacts.
class BkResponseBody_Body : public BkResponseActive {
public:
    void operator()(BkBridge* inBridge, QocModelPair* pair, QocIntersectResult* result, void* module1, void* module2,
                    const BkResponsePair* response) const override;
};

/// Removes the pair's dynamics contacts, waking the bodies of the enabled ones when either moves.
class BkResponseEndBody_Body : public BkResponseGoodbye {
public:
    void operator()(BkBridge* inBridge, QocModelPair* pair, void* module1, void* module2,
                    const BkResponsePair* response) const override;
};

/// Starts a sensor-with-part pair with the cell's own request.
class BkResponseStart_Sensor_Body : public BkResponseHello {
public:
    void operator()(BkBridge* inBridge, QocModelPair* pair, void* module1, void* module2,
                    const BkResponsePair* response) const override;
};

/// Starts a sensor-with-sensor pair with the cell's own request.
class BkResponseStart_Sensor_Sensor : public BkResponseHello {
public:
    void operator()(BkBridge* inBridge, QocModelPair* pair, void* module1, void* module2,
                    const BkResponsePair* response) const override;
};

/// Starts a sensor-with-particle-system pair with the cell's own request.
class BkResponseStart_Sensor_PS : public BkResponseHello {
public:
    void operator()(BkBridge* inBridge, QocModelPair* pair, void* module1, void* module2,
                    const BkResponsePair* response) const override;
};

} // namespace Bk

/// Whether every coordinate of b differs from that of c by strictly less than eps.
bool QoVector3Equals(const QoReal* b, const QoReal* c, QoReal eps);

BK_API_END

#endif
