/*
 * Gives objects their ids, manages the anchors behind weak references, and routes destruction to
 * the current engine's world. An anchor is made when first asked for and shared by the object and
 * its Refs; whichever side lets go last frees it.
 */
#include "engine/core/Object.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace eng {

namespace {
uint32_t g_nextInstanceId = 1;  // ids only grow; nothing depends on their values
}

namespace detail {
void ReleaseAnchor(Anchor* anchor) {
  // With a live target the anchor stays even at zero refs, ready for the next Ref; the object's
  // destructor frees it then.
  if (--anchor->refs == 0 && anchor->target == nullptr) delete anchor;
}
}  // namespace detail

Object::Object() : _instanceId(g_nextInstanceId++) {}

Object::~Object() {
  if (_anchor) {
    if (_anchor->refs == 0) {
      delete _anchor;
    } else {
      // Refs remain, so they now read empty, and the last one to let go deletes the anchor.
      _anchor->target = nullptr;
    }
  }
}

detail::Anchor* Object::AcquireAnchor() {
  if (!_anchor) {
    _anchor = new detail::Anchor;
    _anchor->target = this;
  }
  return _anchor;
}

void Object::Destroy(Object* object, float delay) {
  if (!object) return;
  Engine* engine = Engine::Current();
  if (!engine) {
    Log::Error("Destroy: no engine is running");
    return;
  }
  engine->world().QueueDestroy(*object, delay);
}

void Object::DestroyImmediate(Object* object) {
  if (!object) return;
  Engine* engine = Engine::Current();
  if (!engine) {
    Log::Error("DestroyImmediate: no engine is running");
    return;
  }
  // Freeing an object while hooks run could pull it from under them: then it goes at the end
  // of the frame, as with Destroy.
  if (engine->inFrame() || engine->world().busy()) {
    engine->world().QueueDestroy(*object, 0.0f);
  } else {
    engine->world().DestroyNow(*object);
  }
}

void Object::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  Engine* engine = Engine::Current();
  if (!engine) return;
  // The move is made on the root, so a child takes its whole tree along.
  Transform* root = object->transform()->root();
  GameObject* go = root->gameObject();
  Scene* scene = go->scene();
  Scene* persistent = engine->scenes().persistentScene();
  if (!scene) {
    Log::Error("DontDestroyOnLoad: \"", go->name(), "\" belongs to a template, not a scene");
    return;
  }
  if (scene == persistent) return;
  engine->scenes().MoveRoot(*go, *persistent);
}

}  // namespace eng
