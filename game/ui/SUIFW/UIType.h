#pragma once
// The kinds of a form: its layer, how showing it treats the other forms, and the mask behind a
// pop-up.

namespace velmora::SUIFW {

enum class UIFormType : int { Normal = 0, Fixed = 1, PopUp = 2 };
enum class UIFormShowMode : int { Normal = 0, ReverseChange = 1, HideOther = 2 };
enum class UIFormLucenyType : int { Lucency = 0, Translucence = 1, ImPenetrable = 2, Pentrate = 3 };

struct UIType {
  bool IsClearStack = false;
  UIFormType UIForms_Type = UIFormType::Normal;
  UIFormShowMode UIForms_ShowMode = UIFormShowMode::Normal;
  UIFormLucenyType UIForm_LucencyType = UIFormLucenyType::Lucency;
};

}  // namespace velmora::SUIFW
