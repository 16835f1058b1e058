#pragma once

#include <QObject>
#include <QPointer>

// What a coroutine keeps of its owner across a co_await: after each one, `if (self.gone()) co_return;`.
template <class T> class LifetimeGuard {
public:
    explicit LifetimeGuard(T* owner = nullptr)
        : m_owner(owner)
    {
    }

    bool gone() const { return m_owner.isNull(); }
    T* get() const { return m_owner.data(); }
    T* operator->() const { return m_owner.data(); }

private:
    QPointer<T> m_owner;
};
