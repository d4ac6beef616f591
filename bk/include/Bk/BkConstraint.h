#ifndef BK_CONSTRAINT_H
#define BK_CONSTRAINT_H

namespace Bk {

/// The object-layer constraint that owns one dynamics constraint record. This form carries
/// what the dynamics record reaches through its owner: the name its warnings print.
class BkConstraint {
public:
    BkConstraint();
    virtual ~BkConstraint();

    /// The constraint's name (not copied; the caller keeps the text alive).
    void setName(const char* name) { mName = name ? name : ""; }
    const char* getName() const { return mName; }

private:
    const char* mName;
};

} // namespace Bk

#endif
