#pragma once
// Show/hide animation of a form: a list of animated rectangles, each moved or scaled through a
// list of timed steps. Forms play the components labelled "show" when displayed and "hide"
// when hidden. An object may carry several; playing one stops the routines of all of them.

#include <functional>
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/RectTransform.h"

namespace velmora {

enum class UI_Anim_Style : int { move = 0, scale = 1 };
enum class EDirection : int { None = -1, Left = 0, Right = 1, Top = 2, Bottom = 3 };

struct UI_MoveData {
  EDirection dir = EDirection::None;
  float timer = 0;   // seconds
  float offset = 0;  // UI units
};

struct UI_ScaleData {
  float timer = 0;
  float startScale = 1;
  float targetScale = 1;
};

struct UI_AnimData {
  eng::Ref<eng::ui::RectTransform> rectT;
  UI_Anim_Style style = UI_Anim_Style::move;
  bool isHide = false;  // moves: the steps end away from home (true) or at it (false)
  std::vector<UI_MoveData> MoveData;
  std::vector<UI_ScaleData> ScaleData;
};

class UIAnim : public eng::Component {
 public:
  static void Reflect(eng::Reflector& r);

  std::vector<UI_AnimData> list;
  std::string str;  // label: "show", "hide" or anything else

  // Sum over the records of their steps' timers (moves for move records, scales for scale ones).
  float GetAllTime() const;
  // Stops every animation routine of every UIAnim on this object, then runs one routine per
  // record side by side. `action` (may be empty) runs at the end of each record.
  void StyleMove_Play(std::function<void()> action);

  // The end point of one move step.
  static eng::Vec2 MoveTarget(const UI_AnimData& record, const UI_MoveData& step);

 private:
  eng::Routine MoveRoutine(UI_AnimData record, std::function<void()> action);
  eng::Routine ScaleRoutine(UI_AnimData record, std::function<void()> action);
};

}  // namespace velmora

namespace eng {
template <>
struct FieldTraits<velmora::UI_MoveData> {
  static constexpr FieldKind kind = FieldKind::Custom;
  // {"dir": "Left" | 0, "timer": 0.2, "offset": 300}
  static std::string Read(velmora::UI_MoveData& out, const Json& v, FieldReader& reader);
  static void Copy(const velmora::UI_MoveData& from, velmora::UI_MoveData& to, const CloneContext&) { to = from; }
};
template <>
struct FieldTraits<velmora::UI_ScaleData> {
  static constexpr FieldKind kind = FieldKind::Custom;
  // {"timer": 0.25, "startScale": 0, "targetScale": 1}
  static std::string Read(velmora::UI_ScaleData& out, const Json& v, FieldReader& reader);
  static void Copy(const velmora::UI_ScaleData& from, velmora::UI_ScaleData& to, const CloneContext&) { to = from; }
};
template <>
struct FieldTraits<velmora::UI_AnimData> {
  static constexpr FieldKind kind = FieldKind::Custom;
  // {"rectT": "Panel", "style": "move", "isHide": false, "MoveData": [...], "ScaleData": [...]}
  static std::string Read(velmora::UI_AnimData& out, const Json& v, FieldReader& reader);
  static void Copy(const velmora::UI_AnimData& from, velmora::UI_AnimData& to, const CloneContext& ctx);
};
}  // namespace eng
