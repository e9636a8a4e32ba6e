#pragma once
// Event payloads. A sender makes one payload object; every callback that receives the event
// shares it (read-only), and the deferred queue keeps it alive until delivery.
//
//   bus.SendEvent(EEventID::GameState, MakeEventParam(EGameState::Playing), false);
//   if (auto* p = ParamAs<EventParam<EGameState>>(param)) Show(p->_param);

#include <memory>
#include <utility>

namespace velmora {

template <typename... Ts>
class EventParam;

// The payload base: no fields. EventParam<> is what handlers receive.
template <>
class EventParam<> {
 public:
  virtual ~EventParam() = default;
};

template <typename T1>
class EventParam<T1> : public EventParam<> {
 public:
  explicit EventParam(T1 param) : _param(std::move(param)) {}
  T1 _param;
};

template <typename T1, typename T2>
class EventParam<T1, T2> : public EventParam<> {
 public:
  EventParam(T1 param, T2 param2) : _param(std::move(param)), _param2(std::move(param2)) {}
  T1 _param;
  T2 _param2;
};

template <typename T1, typename T2, typename T3>
class EventParam<T1, T2, T3> : public EventParam<> {
 public:
  EventParam(T1 param, T2 param2, T3 param3)
      : _param(std::move(param)), _param2(std::move(param2)), _param3(std::move(param3)) {}
  T1 _param;
  T2 _param2;
  T3 _param3;
};

// A shared, read-only payload; may be empty.
using EventParamPtr = std::shared_ptr<const EventParam<>>;

template <typename... Ts>
EventParamPtr MakeEventParam(Ts... values) {
  return std::make_shared<const EventParam<Ts...>>(std::move(values)...);
}

// The payload as the given form, or nullptr when it is empty or of another form.
template <typename P>
const P* ParamAs(const EventParamPtr& param) {
  return dynamic_cast<const P*>(param.get());
}

}  // namespace velmora
