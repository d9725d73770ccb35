#pragma once
// A typed message between threads: its number and one payload held by value.
#include "platform/messaging/MessageNumbers.h"

#include <any>
#include <type_traits>
#include <utility>

/// One message. The payload is a value (an id, a QString, a small struct) or a std::shared_ptr;
/// raw pointers are refused at compile time because the sender may free what they point to
/// before the receiver's thread gets to it.
struct TMessage
{
    TMessageNumber Number;
    std::any Payload;

    explicit TMessage(TMessageNumber ANumber) : Number(ANumber) {}

    template <typename T>
    TMessage(TMessageNumber ANumber, T APayload) : Number(ANumber), Payload(std::move(APayload))
    {
        static_assert(!std::is_pointer_v<T>, "pass an id, a value or a std::shared_ptr");
    }

    /// The payload as T, or nullptr when the message carries no T.
    template <typename T>
    const T *PayloadAs() const
    {
        return std::any_cast<T>(&Payload);
    }
};
