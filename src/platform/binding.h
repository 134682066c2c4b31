// The one way handlers are bound to events: every exception becomes the error box.
#pragma once

#include <QObject>
#include <functional>
#include <utility>

namespace ortex {

// Runs handler. An exception is caught, shown in the error box (caption "Ортекс", error icon,
// its message, OK) and the rest of the handler is abandoned; the program goes on. Returns
// false when the handler was abandoned. No exception ever leaves this function.
bool RunGuarded(const std::function<void()>& handler) noexcept;

// Connects a signal of sender to a handler that takes no arguments (it reads what it needs
// from the controls), through RunGuarded. The connection lives as long as sender.
template <class Sender, class Signal>
QMetaObject::Connection Bind(Sender* sender, Signal signal, std::function<void()> handler) {
    return QObject::connect(sender, signal, sender,
                            [h = std::move(handler)]() { RunGuarded(h); });
}

}  // namespace ortex
