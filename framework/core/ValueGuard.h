#pragma once

// Sets a variable for the lifetime of a scope and gives it back its value
// when the scope ends, also by an exception.

namespace fw {

template <class T> class CValueGuard {
public:
    CValueGuard(T& variable, T value) : m_variable(variable), m_saved(variable) { m_variable = value; }
    ~CValueGuard() { m_variable = m_saved; }
    CValueGuard(const CValueGuard&) = delete;
    CValueGuard& operator=(const CValueGuard&) = delete;

private:
    T& m_variable;
    T m_saved;
};

} // namespace fw
