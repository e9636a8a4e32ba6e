// libFuzzer target: bytes as a template and as a scene file, through the real builder. What
// builds is instantiated and destroyed again. A component with every kind of field is
// registered so the field readers are reached.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Core.h"
#include "engine/log/Log.h"
#include "engine/platform/HeadlessDevice.h"

namespace {

using namespace eng;

enum class Mood { Calm = 0, Alert = 1 };

class Probe : public Component {
 public:
  float _speed = 1.0f;
  int _count = 0;
  bool _loop = false;
  std::string _label;
  Vec3 _offset{0, 0, 0};
  Quat _turn{1, 0, 0, 0};
  Color _tint;
  Mood _mood = Mood::Calm;
  std::vector<float> _waits;
  std::vector<bool> _flags;
  std::vector<Ref<Transform>> _points;
  Ref<GameObject> _target;
  Ref<Probe> _buddy;
  std::shared_ptr<TextAsset> _notes;
  std::shared_ptr<Template> _effect;

  static void Reflect(Reflector& r) {
    r.field("_speed", &Probe::_speed)
        .field("_count", &Probe::_count)
        .field("_loop", &Probe::_loop)
        .field("_label", &Probe::_label)
        .field("_offset", &Probe::_offset)
        .field("_turn", &Probe::_turn)
        .field("_tint", &Probe::_tint)
        .field("_mood", &Probe::_mood)
        .field("_waits", &Probe::_waits)
        .field("_flags", &Probe::_flags)
        .field("_points", &Probe::_points)
        .field("_target", &Probe::_target)
        .field("_buddy", &Probe::_buddy)
        .field("_notes", &Probe::_notes)
        .field("_effect", &Probe::_effect);
  }
};

struct World {
  World() {
    Log::SetStderrEnabled(false);
    RegisterEnum<Mood>({{"Calm", 0}, {"Alert", 1}});
    RegisterComponent<Probe>("GL_Probe");
    engine = std::make_unique<Engine>(device);
  }
  HeadlessDevice device;
  std::unique_ptr<Engine> engine;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World world;
  Resources& resources = world.engine->resources();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto t = Template::Parse(text, "fuzz", resources)) {
    Object::DestroyImmediate(Object::Instantiate(*t));
  }
  if (auto scene = Template::ParseScene(text, "fuzz.json", "Fuzz", resources)) {
    (void)scene->objectCount();
  }
  resources.Clear();  // remembered errors and cached resources would grow without end
  return 0;
}
