/*
 * Drives the event bus through registration, sending and delivery, and checks the exact sequence
 * of calls. Listeners write into one shared trace, so the order between receivers can be compared
 * as a list of strings. SendEvent queues an event until DeliverPending, or delivers it at once
 * when asked to, while DoLogic runs the callbacks of an id directly. Lasting and one-shot
 * callbacks are counted and removed separately. Further tests change the registrations or send
 * again from inside a handler, and cover throwing handlers and invalid ids.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "game/core/GL_GameEvent.h"

namespace velmora {
namespace {

// A listener that writes "<name>:<int payload>" for every call into a shared trace.
struct Listener {
  std::string name;
  std::vector<std::string>* trace;
  GL_GameEvent* bus = nullptr;
  std::function<void()> onCall;  // extra action inside the handler

  // A null payload, or one that is not a single int, is written as "-". The entry is added before
  // onCall runs, so whatever a nested send writes comes after it in the trace.
  void OnEvent(const EventParamPtr& param) {
    const auto* p = ParamAs<EventParam<int>>(param);
    trace->push_back(name + ":" + (p ? std::to_string(p->_param) : std::string("-")));
    if (onCall) onCall();
  }
  void OnOther(const EventParamPtr&) { trace->push_back(name + ":other"); }
};

// Two callbacks made for the same listener compare equal, so a test can unregister with a fresh
// one. The callback refers to the listener by address, so the listener has to stay in place while
// registered.
EventCallBack Cb(Listener& l) { return EventCallBack::Of<&Listener::OnEvent>(&l); }

constexpr EEventID kA = EEventID::GameState;
constexpr EEventID kB = EEventID::EID_ChangeLanguage;

// The listeners take the address of trace, which is therefore declared before them. Each test gets
// a new bus with no registrations or queued events.
class EventBus : public ::testing::Test {
 protected:
  GL_GameEvent bus;
  std::vector<std::string> trace;
  Listener first{"first", &trace};
  Listener second{"second", &trace};
};

// --- callback identity -------------------------------------------------------------------

TEST_F(EventBus, CallbacksCompareByReceiverAndHandler) {
  EXPECT_EQ(Cb(first), Cb(first));
  EXPECT_FALSE(Cb(first) == Cb(second));
  EXPECT_FALSE(Cb(first) == EventCallBack::Of<&Listener::OnOther>(&first));
  // A default-made callback has no receiver and converts to false.
  EXPECT_FALSE(static_cast<bool>(EventCallBack{}));
}

// ParamAs yields null unless the payload has exactly the requested list of types, so a handler can
// test the form before reading values.
TEST_F(EventBus, PayloadFormsCarryTheirValuesAndAreShared) {
  auto two = std::make_shared<const EventParam<int, std::string>>(3, "x");
  EXPECT_EQ(two->_param, 3);
  EXPECT_EQ(two->_param2, "x");
  auto three = MakeEventParam(1, 2.5f, std::string("z"));
  const auto* p3 = ParamAs<EventParam<int, float, std::string>>(three);
  ASSERT_NE(p3, nullptr);
  EXPECT_EQ(p3->_param3, "z");
  EXPECT_EQ(ParamAs<EventParam<int>>(three), nullptr);  // another form: not that one
  EXPECT_EQ(ParamAs<EventParam<int>>(nullptr), nullptr);

  // Every callback gets the very object the sender made.
  std::vector<const EventParam<>*> seen;
  // Stores addresses instead of values, since equal values would not reveal a copy. The local
  // payload keeps the object alive until the comparison.
  struct Catch {
    std::vector<const EventParam<>*>* seen;
    void On(const EventParamPtr& p) { seen->push_back(p.get()); }
  } c1{&seen}, c2{&seen};
  bus.RegisterEvent(kA, EventCallBack::Of<&Catch::On>(&c1));
  bus.RegisterEvent(kA, EventCallBack::Of<&Catch::On>(&c2));
  auto payload = MakeEventParam(7);
  bus.SendEvent(kA, payload);
  bus.DeliverPending();
  EXPECT_EQ(seen, (std::vector<const EventParam<>*>{payload.get(), payload.get()}));
}

// --- delivery order ----------------------------------------------------------------------

TEST_F(EventBus, DeferredEventsAreDeliveredNewestFirstAtThePass) {
  bus.RegisterEvent(kA, Cb(first));
  bus.SendEvent(kA, MakeEventParam(1));
  bus.SendEvent(kA, MakeEventParam(2));
  bus.SendEvent(kA, MakeEventParam(3));
  // Nothing may run at send time; the three events only wait in the queue.
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(bus.PendingCount(), 3u);
  bus.DeliverPending();
  EXPECT_EQ(trace, (std::vector<std::string>{"first:3", "first:2", "first:1"}));
  EXPECT_EQ(bus.PendingCount(), 0u);
  // A second pass with an empty queue must not repeat any call.
  bus.DeliverPending();
  EXPECT_EQ(trace.size(), 3u);
}

TEST_F(EventBus, ChainRunsInRegistrationOrderThenOneShots) {
  // The one-shot is registered first on purpose. It still runs after both lasting callbacks and is
  // missing from the second send.
  Listener once{"once", &trace};
  bus.RegisterEvent(kA, Cb(once), /*isSingle=*/true);
  bus.RegisterEvent(kA, Cb(first));
  bus.RegisterEvent(kA, Cb(second));
  bus.SendEvent(kA, MakeEventParam(1), /*isImmediately=*/true);
  bus.SendEvent(kA, MakeEventParam(2), /*isImmediately=*/true);
  EXPECT_EQ(trace, (std::vector<std::string>{"first:1", "second:1", "once:1", "first:2",
                                             "second:2"}));
  // The second argument selects the one-shot table, which is empty once its callback has run.
  EXPECT_EQ(bus.CallbackCount(kA, true), 0u);
}

TEST_F(EventBus, EventsGoOnlyToTheirOwnIdAndEmptyPayloadPassesThrough) {
  bus.RegisterEvent(kA, Cb(first));
  bus.RegisterEvent(kB, Cb(second));
  bus.SendEvent(kB, nullptr);
  bus.DeliverPending();
  EXPECT_EQ(trace, (std::vector<std::string>{"second:-"}));
}

// --- sends during a pass -----------------------------------------------------------------

TEST_F(EventBus, DeferredSendInsideAHandlerDuringThePassIsDropped) {
  // The nested event is neither delivered in the running pass nor kept for the next one, so
  // "second:99" never appears. A handler that must send during a pass has to send immediately.
  first.onCall = [&] { bus.SendEvent(kB, MakeEventParam(99)); };
  bus.RegisterEvent(kA, Cb(first));
  bus.RegisterEvent(kB, Cb(second));
  bus.SendEvent(kA, MakeEventParam(1));
  bus.DeliverPending();
  EXPECT_EQ(bus.PendingCount(), 0u);
  bus.DeliverPending();
  EXPECT_EQ(trace, (std::vector<std::string>{"first:1"}));
}

TEST_F(EventBus, ImmediateSendInsideAHandlerIsDeliveredBeforeSendReturns) {
  first.onCall = [&] {
    bus.SendEvent(kB, MakeEventParam(99), /*isImmediately=*/true);
    trace.push_back("send returned");
  };
  bus.RegisterEvent(kA, Cb(first));
  bus.RegisterEvent(kB, Cb(second));
  bus.SendEvent(kA, MakeEventParam(1));
  bus.SendEvent(kA, MakeEventParam(2));
  bus.DeliverPending();
  // Event 2 is newer and goes first. Its nested send finishes completely before the handler
  // continues, and only then does event 1 start.
  EXPECT_EQ(trace, (std::vector<std::string>{"first:2", "second:99", "send returned", "first:1",
                                             "second:99", "send returned"}));
}

// --- registration ------------------------------------------------------------------------

TEST_F(EventBus, DoubleRegistrationCallsTwiceAndUnregisterRemovesOne) {
  // The chain becomes first, second, first, as registering does not filter duplicates.
  bus.RegisterEvent(kA, Cb(first));
  bus.RegisterEvent(kA, Cb(second));
  bus.RegisterEvent(kA, Cb(first));
  bus.DoLogic(kA, MakeEventParam(1));
  EXPECT_EQ(trace, (std::vector<std::string>{"first:1", "second:1", "first:1"}));

  trace.clear();
  bus.UnregisterEvent(kA, Cb(first));  // the last occurrence goes
  bus.DoLogic(kA, MakeEventParam(2));
  // Had the first occurrence been removed, the trace would read second:2, first:2.
  EXPECT_EQ(trace, (std::vector<std::string>{"first:2", "second:2"}));
}

// Each attempt differs from the registration in one respect: id, receiver, handler or table. The
// count of 1 afterwards shows that all of them have to match.
TEST_F(EventBus, UnregisterOfMissingCallbackOrEmptyIdDoesNothing) {
  bus.UnregisterEvent(kB, Cb(first));  // nothing registered for the id
  bus.RegisterEvent(kA, Cb(first));
  bus.UnregisterEvent(kA, Cb(second));
  bus.UnregisterEvent(kA, EventCallBack::Of<&Listener::OnOther>(&first));
  bus.UnregisterEvent(kA, Cb(first), /*isSingle=*/true);  // the other table
  EXPECT_EQ(bus.CallbackCount(kA), 1u);
  bus.UnregisterEvent(kA, Cb(first));
  EXPECT_EQ(bus.CallbackCount(kA), 0u);
  bus.DoLogic(kA, nullptr);
  EXPECT_TRUE(trace.empty());
}

TEST_F(EventBus, ChangesInsideAHandlerApplyFromTheNextDelivery) {
  // first removes second and adds itself again; the running invocation keeps its chain.
  first.onCall = [&] {
    bus.UnregisterEvent(kA, Cb(second));
    bus.RegisterEvent(kA, Cb(first));
  };
  bus.RegisterEvent(kA, Cb(first));
  bus.RegisterEvent(kA, Cb(second));
  bus.DoLogic(kA, MakeEventParam(1));
  // second is still called although it was removed before its turn, and the added first is not
  // called yet.
  EXPECT_EQ(trace, (std::vector<std::string>{"first:1", "second:1"}));
  // Without this the next delivery would register first once more. The chain is now first, first.
  first.onCall = nullptr;
  trace.clear();
  bus.DoLogic(kA, MakeEventParam(2));
  EXPECT_EQ(trace, (std::vector<std::string>{"first:2", "first:2"}));
}

TEST_F(EventBus, OneShotIsCalledAtTheNextDeliveryOnly) {
  bus.RegisterEvent(kA, Cb(first), /*isSingle=*/true);
  bus.DoLogic(kB, MakeEventParam(0));  // another id leaves it waiting
  bus.SendEvent(kA, MakeEventParam(1));
  bus.DeliverPending();
  bus.SendEvent(kA, MakeEventParam(2));
  bus.DeliverPending();
  // Event 2 finds no callback, because the delivery of event 1 used up the registration.
  EXPECT_EQ(trace, (std::vector<std::string>{"first:1"}));
}

// The new one-shot is not postponed but dropped, so the second delivery reaches nobody.
TEST_F(EventBus, OneShotRegisteredDuringItsOwnInvocationIsLost) {
  first.onCall = [&] { bus.RegisterEvent(kA, Cb(second), /*isSingle=*/true); };
  bus.RegisterEvent(kA, Cb(first), /*isSingle=*/true);
  bus.DoLogic(kA, MakeEventParam(1));
  bus.DoLogic(kA, MakeEventParam(2));
  EXPECT_EQ(trace, (std::vector<std::string>{"first:1"}));
}

// --- failures ----------------------------------------------------------------------------

TEST_F(EventBus, AThrowingHandlerIsLoggedAndTheRestStillRuns) {
  // The capture has to exist before the delivery whose messages it counts.
  eng::LogCapture log;
  first.onCall = [] { throw std::runtime_error("boom"); };
  bus.RegisterEvent(kA, Cb(first));
  bus.RegisterEvent(kA, Cb(second));
  bus.SendEvent(kA, MakeEventParam(1));
  bus.SendEvent(kA, MakeEventParam(2));
  bus.DeliverPending();
  EXPECT_EQ(trace, (std::vector<std::string>{"first:2", "second:2", "first:1", "second:1"}));
  // One throwing handler and two events give two messages. The exception does not stop the chain,
  // the pass or the caller.
  EXPECT_EQ(log.Count("handler of event 0 failed: boom"), 2u);
  EXPECT_EQ(bus.PendingCount(), 0u);  // not redelivered next frame
}

TEST_F(EventBus, InvalidIdsAreIgnored) {
  eng::LogCapture log;
  // Registering, sending and direct delivery each get a different bad id, so each entry point has
  // to log once, giving 3.
  bus.RegisterEvent(static_cast<EEventID>(13), Cb(first));
  bus.SendEvent(static_cast<EEventID>(-1), nullptr);
  bus.DoLogic(static_cast<EEventID>(40), nullptr);
  EXPECT_EQ(bus.PendingCount(), 0u);
  EXPECT_EQ(log.Count("invalid event id"), 3u);
}

}  // namespace
}  // namespace velmora
