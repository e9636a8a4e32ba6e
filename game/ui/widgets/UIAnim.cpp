/*
 * Plays timed move and scale steps on UI rectangles and reads their descriptions from JSON.
 * StyleMove_Play starts one coroutine per record; the steps of a record run one after another,
 * while the records run side by side. The FieldTraits at the end fill the records: they reject
 * unknown keys, leave absent ones at their present value and stop at the first error, an empty
 * string meaning success.
 */
#include "game/ui/widgets/UIAnim.h"

#include <algorithm>

namespace {

// Progress of a step from 0 to 1; a timer of 0 counts as finished, which avoids a division by
// zero.
float Fraction(float t, float timer) { return timer > 0 ? std::clamp(t / timer, 0.0f, 1.0f) : 1.0f; }

// Reads the listed keys of a JSON object into fields; unknown keys are errors.
template <typename T>
std::string ReadKey(const eng::Json& v, const char* key, T& out, eng::FieldReader& reader) {
  auto it = v.find(key);
  if (it == v.end()) return {};
  std::string error = eng::FieldTraits<T>::Read(out, *it, reader);
  return error.empty() ? error : std::string(key) + ": " + error;
}

std::string CheckKeys(const eng::Json& v, std::initializer_list<const char*> keys) {
  if (!v.is_object()) return "expected an object, " + eng::detail::DescribeJson(v);
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; }))
      return "unknown key \"" + it.key() + "\"";
  }
  return {};
}

}  // namespace

namespace velmora {

void UIAnim::Reflect(eng::Reflector& r) { r.field("list", &UIAnim::list).field("str", &UIAnim::str); }

// Records play at the same time, so two of 0.2 s and 0.3 s give 0.5 although both end after about
// 0.3 s.
float UIAnim::GetAllTime() const {
  float total = 0;
  for (const UI_AnimData& record : list) {
    if (record.style == UI_Anim_Style::move) {
      for (const UI_MoveData& m : record.MoveData) total += m.timer;
    } else {
      for (const UI_ScaleData& s : record.ScaleData) total += s.timer;
    }
  }
  return total;
}

void UIAnim::StyleMove_Play(std::function<void()> action) {
  // A routine stopped here does not reach its action. The action runs once per record: three
  // records call it three times, an empty list not at all.
  for (UIAnim* anim : gameObject()->GetComponents<UIAnim>()) anim->StopAllRoutines();
  for (const UI_AnimData& record : list) {
    if (record.style == UI_Anim_Style::move) {
      StartRoutine(MoveRoutine(record, action));
    } else {
      StartRoutine(ScaleRoutine(record, action));
    }
  }
}

eng::Vec2 UIAnim::MoveTarget(const UI_AnimData& record, const UI_MoveData& step) {
  // A show move ends at {0, 0} whatever its direction; a hide move to the Left with offset 300
  // ends at {-300, 0}.
  if (!record.isHide) return {0, 0};
  eng::Vec2 dir{0, 0};
  switch (step.dir) {
    case EDirection::Left: dir = {-1, 0}; break;
    case EDirection::Right: dir = {1, 0}; break;
    case EDirection::Top: dir = {0, 1}; break;
    case EDirection::Bottom: dir = {0, -1}; break;
    case EDirection::None: break;
  }
  return dir * step.offset;
}

// The parameters are taken by value because the coroutine outlives the call; references could
// dangle once it suspends.
eng::Routine UIAnim::MoveRoutine(UI_AnimData record, std::function<void()> action) {
  for (const UI_MoveData& step : record.MoveData) {
    float t = 0;
    eng::ui::RectTransform* rect = record.rectT.Get();
    // Read anew for each step, so a step goes on from where the last one ended.
    const eng::Vec2 start = rect ? rect->anchoredPosition() : eng::Vec2{0, 0};
    const eng::Vec2 end = MoveTarget(record, step);
    // t grows before it is used, so the loop ends only after a frame with f at 1: with 0.15 s
    // frames, a timer of 0.2 gives 0.75, then 1. Direction None moves nothing but still waits out
    // its timer.
    while (t <= step.timer) {
      t += eng::Time::deltaTime();
      const float f = Fraction(t, step.timer);
      // Fetched every frame, as the rectangle may go away while the routine waits.
      if (auto* r = record.rectT.Get()) {
        if (step.dir == EDirection::Left || step.dir == EDirection::Right) {
          r->SetAnchoredPosition({start.x + (end.x - start.x) * f, 0});
        } else if (step.dir == EDirection::Top || step.dir == EDirection::Bottom) {
          r->SetAnchoredPosition({0, start.y + (end.y - start.y) * f});
        }
      }
      co_await eng::NextFrame{};
    }
  }
  if (action) action();
  co_await eng::NextFrame{};
}

eng::Routine UIAnim::ScaleRoutine(UI_AnimData record, std::function<void()> action) {
  for (const UI_ScaleData& step : record.ScaleData) {
    float t = 0;
    while (t <= step.timer) {
      t += eng::Time::deltaTime();
      // Begins at startScale whatever the present scale is: from 0 to 1 in 0.25 s, t = 0.1 gives
      // 0.4.
      const float s = step.startScale + (step.targetScale - step.startScale) * Fraction(t, step.timer);
      if (auto* r = record.rectT.Get()) r->SetLocalScale({s, s, s});
      co_await eng::NextFrame{};
    }
  }
  if (action) action();
  co_await eng::NextFrame{};
}

}  // namespace velmora

namespace eng {

std::string FieldTraits<velmora::UI_MoveData>::Read(velmora::UI_MoveData& out, const Json& v, FieldReader& reader) {
  std::string e = CheckKeys(v, {"dir", "timer", "offset"});
  if (e.empty()) e = ReadKey(v, "dir", out.dir, reader);
  if (e.empty()) e = ReadKey(v, "timer", out.timer, reader);
  if (e.empty()) e = ReadKey(v, "offset", out.offset, reader);
  return e;
}

std::string FieldTraits<velmora::UI_ScaleData>::Read(velmora::UI_ScaleData& out, const Json& v, FieldReader& reader) {
  std::string e = CheckKeys(v, {"timer", "startScale", "targetScale"});
  if (e.empty()) e = ReadKey(v, "timer", out.timer, reader);
  if (e.empty()) e = ReadKey(v, "startScale", out.startScale, reader);
  if (e.empty()) e = ReadKey(v, "targetScale", out.targetScale, reader);
  return e;
}

std::string FieldTraits<velmora::UI_AnimData>::Read(velmora::UI_AnimData& out, const Json& v, FieldReader& reader) {
  std::string e = CheckKeys(v, {"rectT", "style", "isHide", "MoveData", "ScaleData"});
  if (e.empty()) e = ReadKey(v, "rectT", out.rectT, reader);
  if (e.empty()) e = ReadKey(v, "style", out.style, reader);
  if (e.empty()) e = ReadKey(v, "isHide", out.isHide, reader);
  if (e.empty()) e = ReadKey(v, "MoveData", out.MoveData, reader);
  if (e.empty()) e = ReadKey(v, "ScaleData", out.ScaleData, reader);
  return e;
}

void FieldTraits<velmora::UI_AnimData>::Copy(const velmora::UI_AnimData& from, velmora::UI_AnimData& to,
                                             const CloneContext& ctx) {
  // The reference is copied through its own trait with the clone context; the other fields are
  // plain values. A new field in UI_AnimData needs a line here and a key in Read.
  FieldTraits<Ref<ui::RectTransform>>::Copy(from.rectT, to.rectT, ctx);
  to.style = from.style;
  to.isHide = from.isHide;
  to.MoveData = from.MoveData;
  to.ScaleData = from.ScaleData;
}

}  // namespace eng
