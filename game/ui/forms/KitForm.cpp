/*
 * Finds named nodes below a form and builds its text and visibility helpers on that lookup, so a
 * missing node gives null, false, an empty string or no action. Two lists hold the state: button
 * and form pairs, re-checked against the manager's registry, and waiting calls, which Update runs
 * before onUpdate.
 */
#include "game/ui/forms/KitForm.h"

#include "engine/core/Time.h"
#include "game/ui/SUIFW/LanguageMgr.h"
#include "game/ui/SUIFW/UIManager.h"
#include "game/ui/widgets/UIKit.h"
#include "game/ui/widgets/UIUtils.h"

namespace velmora {

// Asks Existing() rather than GetInstance(), so a check neither creates the manager nor loads the
// registry; without a manager the answer is false. The first entry of that name decides, and an
// empty path counts as not listed.
bool FormIsRegistered(const std::string& form) {
  SUIFW::UIManager* manager = SUIFW::UIManager::Existing();
  if (manager == nullptr) return false;
  for (const auto& [name, path] : manager->FormsPaths()) {
    if (name == form) return !path.empty();
  }
  return false;
}

// Takes one segment per pass: for "A/B" the first pass finds A and leaves "B", the second searches
// below A. There is no backtracking, so if the first A has no B the result is null even when a
// later A has one. An empty path gives the form's own object.
eng::GameObject* KitForm::Child(std::string_view path) const {
  eng::Transform* t = const_cast<eng::Transform*>(transform());
  while (t != nullptr && !path.empty()) {
    const size_t slash = path.find('/');
    t = SUIFW::UiNodeHelper::FindTheChildNode(t, path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return t ? t->gameObject() : nullptr;
}

void KitForm::Show(std::string_view name, bool active) const {
  if (eng::GameObject* go = Child(name)) go->SetActive(active);
}

bool KitForm::IsActive(std::string_view name) const {
  eng::GameObject* go = Child(name);
  return go != nullptr && go->activeSelf();
}

void KitForm::SetText(std::string_view name, const std::string& text) const {
  if (auto* label = Child<eng::ui::Text>(name)) label->SetText(text);
}

std::string KitForm::GetText(std::string_view name) const {
  auto* label = Child<eng::ui::Text>(name);
  return label ? label->text() : std::string();
}

std::string KitForm::Text(int id) { return SUIFW::LanguageMgr::GetInstance().ShowText(id); }

// Replaces only the first "{0}"; a text without one comes back unchanged.
std::string KitForm::Text(int id, const std::string& arg) {
  std::string text = Text(id);
  const size_t at = text.find("{0}");
  if (at != std::string::npos) text.replace(at, 3, arg);
  return text;
}

void KitForm::RefreshUIColor() { UIKit::ApplyAccent(*gameObject()); }

void KitForm::BindFormButton(const std::string& button, const std::string& form, std::function<void()> before,
                             std::any data) {
  // Stored before the refresh below, so the new button gets its greyed or active state at once.
  _formButtons.emplace_back(button, form);
  RigisterButtonObjectEvent(button, [this, form, before, data](eng::GameObject*) {
    if (before) before();
    OpenUIForm(form, data);
  });
  RefreshFormButtons();
}

void KitForm::RefreshFormButtons() {
  for (const auto& [button, form] : _formButtons) {
    if (auto* b = Child<eng::ui::Button>(button)) b->SetInteractable(FormIsRegistered(form));
  }
}

eng::Vec2 KitForm::CanvasSize() {
  if (eng::GameObject* uiRoot = UIUtils::GetUIRoot()) {
    if (auto* rect = uiRoot->GetComponent<eng::ui::RectTransform>()) {
      if (rect->rect().width > 0 && rect->rect().height > 0) return {rect->rect().width, rect->rect().height};
    }
  }
  const eng::Vec2 screen = eng::ui::Canvas::ScreenSize();
  if (screen.x <= 0 || screen.y <= 0) return {1080, 1920};
  // Scales the height to the reference width: a 1440 x 3200 screen gives 1080 * 3200 / 1440 =
  // 2400.
  return {1080, 1080 * screen.y / screen.x};
}

void KitForm::After(float seconds, std::function<void()> call) {
  _pending.push_back({eng::Time::time() + seconds, std::move(call)});
}

void KitForm::Update() {
  const float now = eng::Time::time();
  // Calls may queue more calls or cancel the rest: take the due ones out first.
  std::vector<Pending> due;
  // Due calls run in the order they were queued, not by due time: with 0.5 s queued before 0.2 s
  // and both due in one frame, the 0.5 s call goes first. A call queued by a due one waits for a
  // later Update, even with zero seconds.
  for (auto it = _pending.begin(); it != _pending.end();) {
    if (it->due <= now) {
      due.push_back(std::move(*it));
      it = _pending.erase(it);
    } else {
      ++it;
    }
  }
  for (Pending& p : due) {
    if (p.call) p.call();
  }
  onUpdate();
}

void KitForm::SortOnItsOwnAfterCreation(int order) {
  After(0.02f, [this, order] {
    auto* canvas = GetComponent<eng::ui::Canvas>();
    if (canvas == nullptr) return;
    // Sorted among the canvases of the UI camera like the canvas it sits in (an overlay
    // would draw over the pop-up mask and every form).
    if (eng::ui::Canvas* root = canvas->rootCanvas(); root != nullptr && root != canvas) {
      canvas->renderMode = root->renderMode;
      canvas->worldCamera = root->worldCamera;
    }
    canvas->overrideSorting = true;
    canvas->sortingOrder = order;
  });
}

void KitForm::SetLayer(SUIFW::UIFormType layer, SUIFW::UIFormLucenyType lucency) {
  CurrentUIType().UIForms_Type = layer;
  CurrentUIType().UIForms_ShowMode = SUIFW::UIFormShowMode::Normal;
  CurrentUIType().UIForm_LucencyType = lucency;
}

}  // namespace velmora
