/*
 * Delivers events to registered callbacks, either at once or from a queue that DeliverPending
 * empties. Both paths end in DoLogic, which runs the persistent chain and then the one-shot chain
 * through Invoke. A registration change builds a new vector and swaps the slot's pointer instead
 * of editing the chain in place. A null slot means the id has no callbacks.
 */
#include "game/core/GL_GameEvent.h"

#include <exception>

#include "engine/log/Log.h"

namespace velmora {

// Guards the array index. CallbackCount makes the same range check itself, without logging.
bool GL_GameEvent::ValidId(EEventID eventID) {
  const int id = static_cast<int>(eventID);
  if (id >= 0 && id < kEventIdCount) return true;
  eng::Log::Error("~~~GL_GameEvent: invalid event id ", id);
  return false;
}

void GL_GameEvent::RegisterEvent(EEventID eventID, EventCallBack func, bool isSingle) {
  if (!ValidId(eventID) || !func) return;
  Chain& slot = Table(isSingle)[static_cast<size_t>(eventID)];
  auto next = slot ? std::make_shared<std::vector<EventCallBack>>(*slot)
                   : std::make_shared<std::vector<EventCallBack>>();
  next->push_back(func);
  slot = std::move(next);
}

void GL_GameEvent::UnregisterEvent(EEventID eventID, const EventCallBack& func, bool isSingle) {
  if (!ValidId(eventID)) return;
  Chain& slot = Table(isSingle)[static_cast<size_t>(eventID)];
  if (!slot) return;
  // Scans from the end: with A, B, A registered, removing A leaves A, B.
  for (size_t i = slot->size(); i-- > 0;) {
    if ((*slot)[i] == func) {
      // Removing the only callback nulls the slot, so a non-null chain is never empty.
      if (slot->size() == 1) {
        slot.reset();
        return;
      }
      auto next = std::make_shared<std::vector<EventCallBack>>(*slot);
      next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
      slot = std::move(next);
      return;
    }
  }
}

void GL_GameEvent::SendEvent(EEventID eventID, EventParamPtr param, bool isImmediately) {
  if (!ValidId(eventID)) return;
  if (isImmediately) {
    DoLogic(eventID, param);
  } else {
    _pendingList.push_back(EventInfo{eventID, std::move(param)});
  }
}

void GL_GameEvent::Invoke(EEventID eventID, const Chain& chain, const EventParamPtr& param) {
  for (const EventCallBack& callback : *chain) {
    try {
      callback(param);
    } catch (const std::exception& e) {
      eng::Log::Error("~~~GL_GameEvent: handler of event ", static_cast<int>(eventID),
                      " failed: ", e.what());
    } catch (...) {
      eng::Log::Error("~~~GL_GameEvent: handler of event ", static_cast<int>(eventID),
                      " failed");
    }
  }
}

void GL_GameEvent::DoLogic(EEventID eventID, const EventParamPtr& param) {
  if (!ValidId(eventID)) return;
  const size_t index = static_cast<size_t>(eventID);
  // Copies of the chain pointers: the invocation keeps the chains it started with.
  if (Chain chain = _callbackList[index]) Invoke(eventID, chain, param);
  // Read after the persistent handlers have run, so a one-shot callback they register for this id
  // still runs in this delivery.
  if (Chain single = _singleCallbackList[index]) {
    Invoke(eventID, single, param);
    _singleCallbackList[index].reset();
  }
}

void GL_GameEvent::DeliverPending() {
  if (_delivering) return;  // a handler that runs the pass again would deliver entries twice
  _delivering = true;
  const size_t n = _pendingList.size();
  // The count is fixed before the pass: with n = 3 the indexes run 2, 1, 0, and an empty queue
  // skips the loop.
  for (size_t i = n; i-- > 0;) {
    EventInfo info = _pendingList[i];  // by value: handlers may append and reallocate the queue
    DoLogic(info._eventID, info._param);
  }
  _pendingList.clear();
  _delivering = false;
}

size_t GL_GameEvent::CallbackCount(EEventID eventID, bool isSingle) const {
  const int id = static_cast<int>(eventID);
  if (id < 0 || id >= kEventIdCount) return 0;
  const Chain& slot = (isSingle ? _singleCallbackList : _callbackList)[static_cast<size_t>(id)];
  return slot ? slot->size() : 0;
}

}  // namespace velmora
