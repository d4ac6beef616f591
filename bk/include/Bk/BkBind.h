#ifndef BK_BIND_H
#define BK_BIND_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// Binding of a member function to an instance: Bk::bind(&Class::member, object)
/// gives a small callable value that calls object->member(...) and returns its
/// result. It allocates nothing and is copied by value; the instance is borrowed
/// and must outlive the callable.

namespace Bk {

/// A member of one argument bound to an instance.
template <class T, class R, class A1> class bound_mem_fun_1_t {
public:
    typedef R (T::*Member)(A1);
    bound_mem_fun_1_t(Member member, T* object) : mMember(member), mObject(object) {}
    R operator()(A1 a1) const { return (mObject->*mMember)(a1); }

private:
    Member mMember;
    T* mObject;
};

/// A member of two arguments bound to an instance.
template <class T, class R, class A1, class A2> class bound_mem_fun_2_t {
public:
    typedef R (T::*Member)(A1, A2);
    bound_mem_fun_2_t(Member member, T* object) : mMember(member), mObject(object) {}
    R operator()(A1 a1, A2 a2) const { return (mObject->*mMember)(a1, a2); }

private:
    Member mMember;
    T* mObject;
};

template <class T, class R, class A1> bound_mem_fun_1_t<T, R, A1> bind(R (T::*member)(A1), T* object)
{
    return bound_mem_fun_1_t<T, R, A1>(member, object);
}

template <class T, class R, class A1, class A2> bound_mem_fun_2_t<T, R, A1, A2> bind(R (T::*member)(A1, A2), T* object)
{
    return bound_mem_fun_2_t<T, R, A1, A2>(member, object);
}

} // namespace Bk

BK_API_END

#endif
