/*
 * Carries either a value or the Error that replaced it, and makes callers look before they read.
 * The general template keeps the two in one variant, while the void form keeps an Error beside a
 * flag. Reading a missing value ends in fatalResultAccess(), which does not return; reading a
 * missing error goes through ORVELLE_CHECK.
 */
#pragma once

#include "platform/foundation/Check.h"
#include "platform/foundation/Error.h"

#include <utility>
#include <variant>

namespace foundation {

// A value or the Error that prevented it. Its members are named as std::expected's,
// so that moving to std::expected later is a rename.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : m_state(std::in_place_index<1>, std::move(error)) {}

    bool has_value() const { return m_state.index() == 0; }
    explicit operator bool() const { return has_value(); }

    T& value() & { return checkedValue(); }
    // The cast lets both forms share one check; checkedValue() changes nothing, and the reference
    // returned is const again.
    const T& value() const& { return const_cast<Result*>(this)->checkedValue(); }
    // This moves nothing by itself: it hands out an rvalue reference, and has_value() stays true
    // even after the caller moves from it.
    T&& value() && { return std::move(checkedValue()); }
    T& operator*() & { return checkedValue(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(checkedValue()); }
    T* operator->() { return &checkedValue(); }
    const T* operator->() const { return &value(); }

    template <typename U>
    T value_or(U&& fallback) const& {
        return has_value() ? std::get<0>(m_state) : static_cast<T>(std::forward<U>(fallback));
    }

    const Error& error() const {
        ORVELLE_CHECK(!has_value(), "Check has_value() before calling Result::error().");
        return std::get<1>(m_state);
    }

private:
    T& checkedValue() {
        if (!has_value())
            fatalValueAccess(std::get<1>(m_state));
        return std::get<0>(m_state);
    }

    [[noreturn]] static void fatalValueAccess(const Error& error);

    std::variant<T, Error> m_state;
};

// The outcome of an operation that yields nothing but may fail.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)), m_failed(true) {}

    bool has_value() const { return !m_failed; }
    explicit operator bool() const { return has_value(); }
    const Error& error() const {
        ORVELLE_CHECK(m_failed, "Check has_value() before calling Result::error().");
        return m_error;
    }

private:
    // Present even on success, because m_failed alone decides the outcome; error() checks it
    // before handing this out.
    Error m_error{""};
    bool m_failed = false;
};

[[noreturn]] void fatalResultAccess(const Error& error);

template <typename T>
void Result<T>::fatalValueAccess(const Error& error) {
    fatalResultAccess(error);
}

} // namespace foundation
