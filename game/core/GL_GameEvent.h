#pragma once
// The event bus, a scene-persistent singleton. For each event id it keeps a chain of persistent callbacks and a chain of
// one-shot callbacks, plus a queue of deferred events delivered once per frame.
//
// Chains are immutable: adding or removing a callback swaps in a new chain, so an invocation
// already running keeps the chain it started with and changes apply from the next delivery.
//
// A handler that throws (game code throws nothing, but a library call inside a handler may) is
// caught at the bus: the error is logged and delivery goes on with the next callback and the
// next event. One faulty listener must not cut the others off from state changes, and the
// queue must still be cleared, or the same event would fail again every frame.

#include <array>
#include <memory>
#include <vector>

#include "game/core/EEventID.h"
#include "game/core/EventCallBack.h"
#include "game/core/EventParam.h"
#include "game/core/PersistentSingleton.h"

namespace velmora {

class GL_GameEvent : public PersistentSingleton<GL_GameEvent> {
 public:
  GL_GameEvent() = default;

  struct EventInfo {
    EEventID _eventID;
    EventParamPtr _param;
  };

  // Adds func at the end of the id's persistent (or, with isSingle, one-shot) chain. The same
  // callback may be added more than once; it is then called once per registration.
  void RegisterEvent(EEventID eventID, EventCallBack func, bool isSingle = false);
  // Removes the last registration equal to func (same receiver and handler), if any.
  void UnregisterEvent(EEventID eventID, const EventCallBack& func, bool isSingle = false);
  // isImmediately: delivered before SendEvent returns. Otherwise queued for the next pass.
  void SendEvent(EEventID eventID, EventParamPtr param, bool isImmediately = false);
  // Delivers one event now: the persistent chain, then the one-shot chain, which is emptied.
  void DoLogic(EEventID eventID, const EventParamPtr& param);

  // The delivery pass, once per frame: the events queued before the pass, newest first. Events
  // queued by handlers during the pass are dropped with the queue.
  void DeliverPending();

  size_t PendingCount() const { return _pendingList.size(); }
  size_t CallbackCount(EEventID eventID, bool isSingle = false) const;

 protected:
  // The delivery pass runs on the engine's frame, not on the game controller's.
  void Update() override { DeliverPending(); }

 private:
  using Chain = std::shared_ptr<const std::vector<EventCallBack>>;

  static bool ValidId(EEventID eventID);
  std::array<Chain, kEventIdCount>& Table(bool isSingle) {
    return isSingle ? _singleCallbackList : _callbackList;
  }
  static void Invoke(EEventID eventID, const Chain& chain, const EventParamPtr& param);

  std::array<Chain, kEventIdCount> _callbackList{};
  std::array<Chain, kEventIdCount> _singleCallbackList{};
  std::vector<EventInfo> _pendingList;
  bool _delivering = false;
};

}  // namespace velmora
