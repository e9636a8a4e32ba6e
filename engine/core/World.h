#pragma once
// Internal to the core: the engine's object bookkeeping (hook lists, activation, deferred
// destruction) and the routine / delayed-call scheduler. Not for game code.

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

#include <string>
#include <vector>

namespace eng {

class Engine;
class MethodInfo;

class ObjectWorld {
 public:
  enum HookList { kUpdate = 0, kFixed = 1, kLate = 2 };

  explicit ObjectWorld(Engine& engine) : _engine(engine) {
    for (auto& l : _lists) l.reserve(1024);
    _starts.reserve(256);
  }

  // Brings an object's subtree in line with its active flags: Awake/OnEnable for what became
  // live, OnDisable (and routines ended) for what stopped being live.
  void RefreshLive(GameObject& object);
  // A component's own enabled flag changed, or it was attached to a live object.
  void EnableIfNeeded(Component& component);
  void DisableIfNeeded(Component& component);

  void FlushStarts();
  void RunHooks(HookList list);

  void QueueDestroy(Object& object, float delay);
  void DestroyNow(Object& object);
  // Step 6: timed destroys that fell due, then the queue until it is empty.
  void ProcessDestroyQueue();
  void DestroyTreeNow(GameObject& object);

  void SendPause(bool paused);
  // Hooks are running (an activation walk, a hook list, a destruction): objects must not be
  // freed under them.
  bool busy() const { return _busy > 0; }
  // Ends the routines and delayed calls of a whole tree (before it is deleted).
  void Scrub(GameObject& object);
  size_t listSize(HookList list) const { return _lists[list].size(); }

 private:
  void AddToList(Component& c, HookList list);
  void RemoveFromList(Component& c, HookList list);
  void Compact(HookList list);
  void QueueStart(Component& c);
  void UnqueueStart(Component& c);
  void MarkDestroying(GameObject& object);
  void DestroyComponentNow(Component& component);
  void GoDark(GameObject& object);  // OnDisable everything below, without deleting
  void CallDestroyHooks(GameObject& object);
  static uint16_t NoFlag(HookList list);
  bool ShouldLive(const GameObject& object) const;

  struct Busy {
    int& depth;
    explicit Busy(int& d) : depth(d) { ++depth; }
    ~Busy() { --depth; }
  };

  Engine& _engine;
  int _busy = 0;
  std::vector<Component*> _lists[3];
  bool _listDirty[3] = {false, false, false};
  int _iterating[3] = {0, 0, 0};
  std::vector<Component*> _starts;
  std::vector<Ref<Object>> _destroyQueue;
  std::vector<Ref<Object>> _destroyScratch;
  struct Timed {
    Ref<Object> target;
    double due;
  };
  std::vector<Timed> _timed;
};

class RoutineScheduler {
 public:
  explicit RoutineScheduler(Engine& engine);
  ~RoutineScheduler();

  RoutineHandle Start(Component& owner, Routine::Handle handle);
  void Stop(RoutineHandle handle);
  void StopAll(Component& owner);
  bool IsRunning(RoutineHandle handle) const;
  int CountFor(const Component& owner) const;

  // Routines waiting for a fixed step (after FixedUpdate hooks).
  void RunFixed();
  // Routines waiting for a frame, time, a condition, another routine or an operation (after
  // Update hooks).
  void RunFrame();

  void Invoke(Component& owner, std::string_view method, float delay, float repeat);
  void CancelInvoke(Component& owner, std::string_view method, bool all);
  bool IsInvoking(const Component& owner, std::string_view method, bool any) const;
  // Delayed calls that fell due (after frame routines).
  void RunInvokes();

  void Clear();
  // Entries in the wait lists (one per waiting routine).
  size_t waitingCount() const { return _frameWait.size() + _fixedWait.size(); }

 private:
  struct Slot {
    Routine::Handle handle;
    Component* owner = nullptr;
    uint32_t generation = 1;
    double wake = 0.0;
    bool inUse = false;
    bool running = false;  // inside resume()
    bool stopRequested = false;
  };
  struct Entry {
    uint32_t slot;
    uint32_t generation;
  };
  struct Call {
    Component* owner;
    const MethodInfo* method;
    double due;
    float repeat;
    uint64_t order;
    bool cancelled;
  };

  void Resume(uint32_t slot);
  void Park(uint32_t slot);  // after a resume: queue for what it awaits, or finish
  void Finish(uint32_t slot);
  bool Ready(Slot& slot);
  uint32_t Allocate();
  static bool OwnerHeld(const Component* owner);

  Engine& _engine;
  std::vector<Slot> _slots;
  std::vector<uint32_t> _free;
  std::vector<Entry> _frameWait, _frameWork;
  std::vector<Entry> _fixedWait, _fixedWork;
  std::vector<Call> _calls;
  std::vector<uint32_t> _due;
  uint64_t _callOrder = 0;
  int _runningInvokes = 0;
  std::vector<std::string> _unknownMethods;
};

}  // namespace eng
