#pragma once
// A bus callback: a handler taking one payload, bound to its receiver. Two callbacks made from
// the same receiver and the same handler compare equal, so a receiver can unregister with a
// freshly made callback:
//
//   bus.RegisterEvent(EEventID::EID_ChangeLanguage, EventCallBack::Of<&Label::OnLanguage>(this));
//   bus.UnregisterEvent(EEventID::EID_ChangeLanguage, EventCallBack::Of<&Label::OnLanguage>(this));
//
// Identity is the pair (receiver address, handler). The handler is a compile-time member or
// free function, so every callback of one handler shares one trampoline whose address names it.
//
// A receiver that is an engine object (a component) is also held weakly: once it is destroyed
// the callback does nothing, so a receiver that forgot to unregister cannot be called dead.

#include <type_traits>

#include "engine/core/Object.h"
#include "game/core/EventParam.h"

namespace velmora {

class EventCallBack {
 public:
  EventCallBack() = default;

  // A member handler `void C::Method(const EventParamPtr&)` on `receiver` (not owned; the
  // receiver unregisters before it dies).
  template <auto Method, typename C>
  static EventCallBack Of(C* receiver) {
    EventCallBack callback(receiver, &MemberThunk<C, Method>);
    if constexpr (std::is_base_of_v<eng::Object, C>) {
      callback._tracked = true;
      callback._alive = static_cast<eng::Object*>(receiver);
    }
    return callback;
  }

  // A free handler `void Handler(const EventParamPtr&)`.
  template <auto Handler>
  static EventCallBack Of() {
    return EventCallBack(nullptr, &FreeThunk<Handler>);
  }

  void operator()(const EventParamPtr& param) const {
    if (_thunk == nullptr || (_tracked && !_alive)) return;
    _thunk(_receiver, param);
  }
  explicit operator bool() const { return _thunk != nullptr; }
  const void* Receiver() const { return _receiver; }

  friend bool operator==(const EventCallBack& a, const EventCallBack& b) {
    return a._receiver == b._receiver && a._thunk == b._thunk;
  }

 private:
  using Thunk = void (*)(void* receiver, const EventParamPtr& param);

  EventCallBack(void* receiver, Thunk thunk) : _receiver(receiver), _thunk(thunk) {}

  template <typename C, auto Method>
  static void MemberThunk(void* receiver, const EventParamPtr& param) {
    (static_cast<C*>(receiver)->*Method)(param);
  }
  template <auto Handler>
  static void FreeThunk(void*, const EventParamPtr& param) {
    Handler(param);
  }

  void* _receiver = nullptr;
  Thunk _thunk = nullptr;
  bool _tracked = false;
  eng::Ref<eng::Object> _alive;
};

}  // namespace velmora
