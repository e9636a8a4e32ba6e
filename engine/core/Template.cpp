/*
 * Turns JSON into prototype object trees and copies such trees into scenes. Load, Parse and
 * ParseScene read text through ParseJson and hand the document to a TemplateBuilder, which creates
 * objects node by node, queues references between them and binds those once the tree is complete;
 * the first problem drops the whole tree and is reported through Resources. A Template owns the
 * finished tree. Instantiate and InstantiateScene then go through Cloner, which makes all the
 * copies first and fills in their fields second, using marks it sets on the original for the time
 * of the copy.
 */
#include "engine/core/Template.h"

#include "engine/core/Engine.h"
#include "engine/platform/JsonReader.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/platform/RegularFile.h"

#include <algorithm>

namespace eng {

// ---------------------------------------------------------------------------------------------
// Copying trees

class Cloner {
 public:
  // Copies `original` and its subtree without running hooks: the copy is a free root whose
  // objects all belong to `scene` (nullptr for template prototypes). References inside the
  // tree point at the copy.
  static GameObject* Copy(const GameObject& original, Scene* scene) {
    std::vector<std::pair<const Component*, Component*>> pairs;
    pairs.reserve(64);
    GameObject* copy = CopyNode(original, nullptr, scene, pairs);
    const CloneContext ctx;
    // Fields wait until every copy exists, because a reference may point further on in the tree:
    // if the first child refers to the second, the second has no copy yet while the first is being
    // made.
    for (auto& [from, to] : pairs) {
      for (const auto& field : from->_type->fields()) field->Copy(*from, *to, ctx);
      to->_enabled = from->_enabled;
    }
    // A separate pass, so no component gets OnCloned while another still lacks its fields.
    for (auto& [from, to] : pairs) to->OnCloned(*from);
    // Without this, the original would go on naming this copy as its target when the next copy is
    // made.
    ClearMarks(original);
    return copy;
  }

  // Puts a free copy under `parent`, or makes it a root of `scene`.
  static void Attach(GameObject* copy, Transform* parent, Scene* scene) {
    if (parent) {
      copy->_transform.AttachTo(parent, -1);
    } else {
      scene->AddRoot(copy);
    }
    copy->_transform.MarkDirty();
  }
  // Prototype objects have no scene, so this gives nullptr for a parent inside a template;
  // InstantiateAt refuses on that.
  static Scene* SceneOf(const Transform* parent) {
    return parent ? parent->gameObject()->_scene : nullptr;
  }
  // The scene wrapper's children become the scene's roots; the wrapper goes.
  static void SplitSceneWrapper(GameObject* wrapper, Scene& scene) {
    for (Transform* child : wrapper->_transform._children) {
      // Unlinked by hand, because detaching through the parent could change the list this loop
      // walks.
      child->_parent = nullptr;
      child->_dirty = false;
      child->MarkDirty();
      scene.AddRoot(child->gameObject());
    }
    // Deleting an object takes the children it still lists with it, so the list is emptied first
    // to keep the new roots.
    wrapper->_transform._children.clear();
    delete wrapper;
  }

 private:
  // Writes the members directly, so that nothing reacts to a tree that is only half there. The
  // copies get their fields later, from the pairs collected here.
  static GameObject* CopyNode(const GameObject& src, Transform* parent, Scene* scene,
                              std::vector<std::pair<const Component*, Component*>>& pairs) {
    auto* go = new GameObject(src._name);
    go->_tag = src._tag;
    go->_layer = src._layer;
    go->_activeSelf = src._activeSelf;
    go->_scene = scene;
    Transform& t = go->_transform;
    t._localPosition = src._transform._localPosition;
    t._localRotation = src._transform._localRotation;
    t._localScale = src._transform._localScale;
    t._dirty = true;
    src._cloneTarget = go;
    src._transform._cloneTarget = &t;
    if (parent) {
      t._parent = parent;
      parent->_children.push_back(&t);
    }
    // Slot 0 is the transform, which came with the new object and was copied above.
    for (size_t i = 1; i < src._components.size(); ++i) {
      const Component* from = src._components[i];
      Component* to = from->_type->Create();
      if (!to) {
        Log::Error("Instantiate: component ", from->_type->name(), " on \"", src._name,
                   "\" cannot be copied (no default constructor)");
        // The copy goes on without this component. It gets neither a mark nor a pair, so the later
        // passes in Copy skip it.
        continue;
      }
      to->_gameObject = go;
      to->_type = from->_type;
      go->_components.push_back(to);
      from->_cloneTarget = to;
      pairs.emplace_back(from, to);
    }
    t._children.reserve(src._transform._children.size());
    for (const Transform* child : src._transform._children) {
      CopyNode(*child->gameObject(), &t, scene, pairs);
    }
    return go;
  }

  static void ClearMarks(const GameObject& o) {
    o._cloneTarget = nullptr;
    for (const Component* c : o._components) c->_cloneTarget = nullptr;
    for (const Transform* child : o._transform._children) ClearMarks(*child->gameObject());
  }
};

static GameObject* InstantiateAt(const GameObject& original, Transform* parent,
                                 const Vec3* position, const Quat* rotation) {
  Engine* engine = Engine::Current();
  if (!engine) {
    Log::Error("Instantiate: no engine is running");
    return nullptr;
  }
  // Under a parent the copy must share its scene. Otherwise it joins the scene being built, if
  // there is one, or else the active scene.
  Scene* scene = parent ? Cloner::SceneOf(parent) : engine->scenes().TargetScene();
  if (!scene) {
    Log::Error("Instantiate: the parent belongs to a template");
    return nullptr;
  }
  GameObject* copy = Cloner::Copy(original, scene);
  Cloner::Attach(copy, parent, scene);
  // Placed after attaching, when the parent is known, and before RefreshLive wakes the copy, so
  // its hooks start in the right place.
  if (position) copy->transform()->SetPosition(*position);
  if (rotation) copy->transform()->SetRotation(*rotation);
  engine->world().RefreshLive(*copy);
  return copy;
}

GameObject* Object::Instantiate(const GameObject& original, Transform* parent) {
  return InstantiateAt(original, parent, nullptr, nullptr);
}

GameObject* Object::Instantiate(const Template& original, Transform* parent) {
  return InstantiateAt(original.root(), parent, nullptr, nullptr);
}

GameObject* Object::Instantiate(const Template& original, const Vec3& position,
                                const Quat& rotation, Transform* parent) {
  return InstantiateAt(original.root(), parent, &position, &rotation);
}

// ---------------------------------------------------------------------------------------------
// Building templates from JSON

class TemplateBuilder final : public FieldReader {
 public:
  // Use one builder for each document: counts, queued references and the first error stay in it.
  // The source serves only to name the document in errors.
  TemplateBuilder(Resources& resources, std::string source)
      : _resources(resources), _source(std::move(source)) {}

  // Builds the prototype tree; nullptr (with error()) on the first problem.
  GameObject* Build(const Json& document) {
    // A failure can come before there is a root, and deleting nullptr then does nothing.
    // References come last, as they may name objects anywhere in the tree.
    GameObject* root = nullptr;
    const bool ok = BuildNode(document, nullptr, "", root) && ResolveReferences(root);
    if (!ok) {
      delete root;
      return nullptr;
    }
    return root;
  }
  const std::string& error() const { return _error; }
  // What the built tree holds, copies of named templates included.
  int objects() const { return _objects; }
  int bodies() const { return _bodies; }
  int deepest() const { return _deepest; }

  void DeferReference(std::string path, std::function<std::string(GameObject&)> bind) override {
    _refs.push_back({std::move(path), std::move(bind), _nodePath, _fieldName, _component,
                     _field});
  }
  std::shared_ptr<Resource> LoadResource(std::type_index type, const std::string& path) override {
    return _resources.LoadUntyped(type, path);
  }

 private:
  // bind gets the object that path names and returns an empty string when it succeeded. component
  // and field tell which queued entries to drop when the same field is set again.
  struct PendingRef {
    std::string path;
    std::function<std::string(GameObject&)> bind;
    std::string nodePath;
    std::string fieldName;
    const Component* component;
    const FieldInfo* field;
  };

  // Keeps only the first problem and returns false, so callers can return the result directly. A
  // message begins like this: guard.json: node "Guard/Gun", field "layer": and then says what is
  // wrong.
  bool Fail(const std::string& nodePath, const std::string& field, const std::string& what) {
    if (_error.empty()) {
      _error = _source + ": node \"" + (nodePath.empty() ? std::string("(root)") : nodePath) + "\"";
      if (!field.empty()) _error += ", field \"" + field + "\"";
      _error += ": " + what;
    }
    return false;
  }

  // Adds what a node brings to the counts, or fails naming the limit it would pass.
  bool Within(const std::string& where, const std::string& field, int objects, int bodies, int depth) {
    // The sums are compared before anything is added: with a limit of 100 and 98 objects held, 2
    // more pass and 3 fail with the count still at 98.
    if (_objects + objects > Template::kMaxObjects) {
      return Fail(where, field, "the template would hold more than " + std::to_string(Template::kMaxObjects) +
                                    " objects, the most one may hold");
    }
    if (_bodies + bodies > Template::kMaxBodies) {
      return Fail(where, field, "the template would hold more than " + std::to_string(Template::kMaxBodies) +
                                    " bodies (colliders), the most one may hold");
    }
    if (depth > Template::kMaxDepth) {
      return Fail(where, field, "objects would nest more than " + std::to_string(Template::kMaxDepth) + " deep");
    }
    _objects += objects;
    _bodies += bodies;
    _deepest = std::max(_deepest, depth);
    return true;
  }

  static std::string ChildPath(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
  }

  // Makes one node and then its children. Order matters: the object is linked first so it cannot
  // leak, then come properties, components, children and last the overrides. On failure the
  // half-built tree stays linked for Build to delete.
  bool BuildNode(const Json& node, Transform* parent, const std::string& parentPath,
                 GameObject*& out) {
    if (++_depth > Template::kMaxDepth) {
      return Fail(parentPath, "children", "nodes nest more than " + std::to_string(Template::kMaxDepth) + " deep");
    }
    // Takes the level back on every return below, so siblings are counted from the same depth.
    struct DepthGuard {
      int& d;
      ~DepthGuard() { --d; }
    } guard{_depth};
    const std::string guess = ChildPath(parentPath, NodeLabel(node));
    if (!node.is_object()) {
      return Fail(parentPath, "children", "a node must be an object, " + detail::DescribeJson(node));
    }
    // Unknown keys are errors, so a misspelt "postion" is reported rather than silently leaving
    // the object at its default place.
    for (const auto& [key, value] : node.items()) {
      static const char* kKeys[] = {"name", "layer", "tag", "active", "position", "rotation",
                                    "scale", "components", "children", "template", "overrides",
                                    "comment"};
      if (std::none_of(std::begin(kKeys), std::end(kKeys), [&key = key](const char* k) { return key == k; })) {
        return Fail(guess, key, "unknown node key");
      }
    }
    GameObject* go = nullptr;
    const bool isTemplate = node.contains("template");
    if (isTemplate) {
      const Json& t = node["template"];
      if (!t.is_string()) return Fail(guess, "template", "expected a resource path, " + detail::DescribeJson(t));
      // The inner root takes this node's own level, hence the minus one in the depth below: a node
      // at level 3 holding a tree 2 deep reaches 3 - 1 + 2 = 4.
      std::shared_ptr<Template> inner = _resources.LoadResource<Template>(t.get<std::string>());
      if (!inner) {
        return Fail(guess, "template", "cannot load template \"" + t.get<std::string>() + "\"");
      }
      // Checked before the copy is made, so no nesting of copies can grow past the limits.
      if (!Within(guess, "template", inner->objectCount(), inner->bodyCount(), _depth - 1 + inner->depth())) {
        return false;
      }
      // A copy, so what this node changes does not reach the shared template.
      go = Cloner::Copy(inner->root(), nullptr);
    } else {
      if (!node.contains("name")) return Fail(guess, "name", "missing");
      if (!node["name"].is_string()) {
        return Fail(guess, "name", "expected a string, " + detail::DescribeJson(node["name"]));
      }
      if (!Within(guess, "", 1, 0, _depth)) return false;
      go = new GameObject(node["name"].get<std::string>());
    }
    if (parent) {
      // Linked at once, so from here on any failure is cleaned up when Build deletes the root.
      go->_transform._parent = parent;
      parent->_children.push_back(&go->_transform);
    } else {
      out = go;  // the root: Build deletes it on failure, with everything under it
    }
    if (!ApplyProperties(*go, node, parentPath)) return false;
    // Computed only now because the properties may have renamed a template's copy.
    const std::string path = ChildPath(parentPath, go->_name);
    if (!ApplyComponents(*go, node, path, isTemplate)) return false;
    if (node.contains("children")) {
      const Json& children = node["children"];
      if (!children.is_array()) return Fail(path, "children", "expected a list of nodes, " + detail::DescribeJson(children));
      for (const Json& child : children) {
        GameObject* unused = nullptr;
        if (!BuildNode(child, &go->_transform, path, unused)) return false;
      }
    }
    // Overrides run after the children, so a path may also name a child this node has just added.
    if (node.contains("overrides")) {
      if (!isTemplate) return Fail(path, "overrides", "only a node with \"template\" has overrides");
      const Json& overrides = node["overrides"];
      if (!overrides.is_object()) return Fail(path, "overrides", "expected an object of paths, " + detail::DescribeJson(overrides));
      for (const auto& [target, patch] : overrides.items()) {
        Transform* t = target.empty() ? &go->_transform : go->_transform.Find(target);
        if (!t) return Fail(path, "overrides", "no object at \"" + target + "\" in the template");
        const std::string where = target.empty() ? path : ChildPath(path, target);
        if (!patch.is_object()) return Fail(where, "", "an override must be an object, " + detail::DescribeJson(patch));
        for (const auto& [key, value] : patch.items()) {
          // No children or template here: an override changes objects but adds none, so the object
          // count and depth already checked still hold.
          static const char* kPatchKeys[] = {"name", "layer", "tag", "active", "position",
                                             "rotation", "scale", "components", "comment"};
          if (std::none_of(std::begin(kPatchKeys), std::end(kPatchKeys), [&key = key](const char* k) { return key == k; })) {
            return Fail(where, key, "not allowed in an override");
          }
        }
        // ApplyProperties adds the object's name itself, so it needs the path above:
        // "Squad/Guard/Gun" gives "Squad/Guard". If the patch renames Gun to Rifle, errors in its
        // components then name "Squad/Guard/Rifle".
        const size_t slash = where.rfind('/');
        const std::string above = slash == std::string::npos ? std::string() : where.substr(0, slash);
        GameObject& o = *t->gameObject();
        if (!ApplyProperties(o, patch, above)) return false;
        if (!ApplyComponents(o, patch, ChildPath(above, o._name), true)) return false;
      }
    }
    return true;
  }

  // Labels errors found before the object exists: the name if given, else the template as in
  // "<Prefab/Guard>", else "?".
  static std::string NodeLabel(const Json& node) {
    if (node.is_object() && node.contains("name") && node["name"].is_string()) {
      return node["name"].get<std::string>();
    }
    if (node.is_object() && node.contains("template") && node["template"].is_string()) {
      return "<" + node["template"].get<std::string>() + ">";
    }
    return "?";
  }

  bool ReadVec3(const Json& v, Vec3& out, const std::string& where, const char* field) {
    float f[3];
    std::string error;
    if (!detail::ReadFloats(v, f, 3, error)) return Fail(where, field, error);
    out = {f[0], f[1], f[2]};
    return true;
  }

  // Touches only what the node mentions, so a template's copy keeps its other values.
  bool ApplyProperties(GameObject& go, const Json& node, const std::string& parentPath) {
    if (node.contains("name")) {
      if (!node["name"].is_string()) return Fail(ChildPath(parentPath, go._name), "name", "expected a string");
      go._name = node["name"].get<std::string>();
    }
    const std::string where = ChildPath(parentPath, go._name);
    if (node.contains("layer")) {
      const Json& l = node["layer"];
      int layer = -1;
      if (l.is_string()) {
        layer = LayerMask::NameToLayer(l.get<std::string>());
        if (layer < 0) return Fail(where, "layer", "no layer named \"" + l.get<std::string>() + "\"");
      } else if (l.is_number_integer()) {
        layer = l.get<int>();
        if (layer < 0 || layer > 31) return Fail(where, "layer", "layer numbers are 0..31, got " + l.dump());
      } else {
        return Fail(where, "layer", "expected a layer name or number, " + detail::DescribeJson(l));
      }
      go._layer = layer;
    }
    if (node.contains("tag")) {
      if (!node["tag"].is_string()) return Fail(where, "tag", "expected a string, " + detail::DescribeJson(node["tag"]));
      go._tag = node["tag"].get<std::string>();
    }
    if (node.contains("active")) {
      if (!node["active"].is_boolean()) return Fail(where, "active", "expected true or false, " + detail::DescribeJson(node["active"]));
      go._activeSelf = node["active"].get<bool>();
    }
    Transform& t = go._transform;
    if (node.contains("position") && !ReadVec3(node["position"], t._localPosition, where, "position")) return false;
    if (node.contains("rotation")) {
      Vec3 euler;
      if (!ReadVec3(node["rotation"], euler, where, "rotation")) return false;
      t._localRotation = math::FromEuler(euler);
    }
    if (node.contains("scale") && !ReadVec3(node["scale"], t._localScale, where, "scale")) return false;
    // The members were written directly, so the transform has to be marked by hand.
    t._dirty = true;
    return true;
  }

  // In a plain node each entry adds a component, so a type listed twice gives two. With
  // mayOverride an entry changes the first component of its type and adds one only if there is
  // none, so the second of two equal entries edits the same component again.
  bool ApplyComponents(GameObject& go, const Json& node, const std::string& where,
                       bool mayOverride) {
    if (!node.contains("components")) return true;
    const Json& list = node["components"];
    if (!list.is_array()) return Fail(where, "components", "expected a list, " + detail::DescribeJson(list));
    for (size_t i = 0; i < list.size(); ++i) {
      const Json& entry = list[i];
      const std::string slot = "components[" + std::to_string(i) + "]";
      if (!entry.is_object()) return Fail(where, slot, "a component must be an object, " + detail::DescribeJson(entry));
      if (!entry.contains("type") || !entry["type"].is_string()) {
        return Fail(where, slot + ".type", "missing or not a string");
      }
      const std::string typeName = entry["type"].get<std::string>();
      const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
      if (!type) return Fail(where, slot + ".type", "no component type named \"" + typeName + "\"");
      Component* c = nullptr;
      if (mayOverride) {
        for (size_t k = 1; k < go._components.size(); ++k) {
          if (go._components[k]->_type == type) {
            c = go._components[k];
            break;
          }
        }
      }
      if (!c) {
        if (type->countsAsBody() && !Within(where, slot + ".type", 0, 1, 0)) return false;
        c = type->Create();
        if (!c) return Fail(where, slot + ".type", "\"" + typeName + "\" cannot be made by name");
        c->_gameObject = &go;
        c->_type = type;
        // Owned by the object before its fields are read, so a bad field leaves nothing to free
        // here.
        go._components.push_back(c);
      }
      for (const auto& [key, value] : entry.items()) {
        if (key == "type" || key == "comment") continue;
        const std::string fieldLabel = slot + " " + typeName + "." + key;
        if (key == "enabled") {
          if (!value.is_boolean()) return Fail(where, fieldLabel, "expected true or false, " + detail::DescribeJson(value));
          c->_enabled = value.get<bool>();
          continue;
        }
        const FieldInfo* field = type->FindField(key);
        if (!field) return Fail(where, fieldLabel, "no such field on " + typeName);
        // A field set again drops the references its earlier value queued.
        std::erase_if(_refs, [&](const PendingRef& r) { return r.component == c && r.field == field; });
        // Noted for DeferReference, which Read may call. A template loaded during Read has a
        // builder of its own and does not disturb these.
        _nodePath = where;
        _fieldName = fieldLabel;
        _component = c;
        _field = field;
        const std::string error = field->Read(*c, value, *this);
        _component = nullptr;
        _field = nullptr;
        if (!error.empty()) return Fail(where, fieldLabel, error);
      }
    }
    return true;
  }

  // Paths start at the root of this document, also for a field set inside a nested template's
  // copy. References the nested template made itself were bound by its own builder and carried
  // over by Cloner::Copy.
  bool ResolveReferences(GameObject* root) {
    for (PendingRef& ref : _refs) {
      GameObject* target = nullptr;
      if (ref.path.empty() || ref.path == ".") {
        target = root;
      } else if (Transform* t = root->_transform.Find(ref.path)) {
        target = t->gameObject();
      }
      if (!target) return Fail(ref.nodePath, ref.fieldName, "reference \"" + ref.path + "\" names no object in the template");
      const std::string error = ref.bind(*target);
      if (!error.empty()) return Fail(ref.nodePath, ref.fieldName, "reference \"" + ref.path + "\": " + error);
    }
    _refs.clear();
    return true;
  }

  Resources& _resources;
  std::string _source;
  std::string _error;
  std::vector<PendingRef> _refs;
  std::string _nodePath, _fieldName;
  const Component* _component = nullptr;
  const FieldInfo* _field = nullptr;
  // Level of the node being built, 1 for the root; _deepest keeps the highest level reached,
  // nested templates included.
  int _depth = 0;
  int _objects = 0;
  int _bodies = 0;
  int _deepest = 0;
};

// ---------------------------------------------------------------------------------------------

namespace {

// nlohmann parses iteratively, but its values are freed recursively: refuse deep nesting
// before parsing so no file can exhaust the stack.
bool NestingWithin(std::string_view text, int limit) {
  // Counts brackets outside strings, both kinds together: [{"a": "]"}] reaches 2, as the bracket
  // in the string does not count. Whether they match is left to the parser.
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (inString) {
      if (ch == '\\') {
        // Skips the escaped character, so an escaped quote does not end the string.
        ++i;
      } else if (ch == '"') {
        inString = false;
      }
    } else if (ch == '"') {
      inString = true;
    } else if (ch == '[' || ch == '{') {
      if (++depth > limit) return false;
    } else if (ch == ']' || ch == '}') {
      --depth;
    }
  }
  return true;
}

// out changes only on success. Text the quick reader turns down may still be valid, so it goes on
// to the library's parser, which has the last word.
bool ParseJson(std::string_view text, Json& out, std::string& error) {
  constexpr int kMaxNesting = 256;
  // A document the quick reader takes nests no deeper than asked: no need to count.
  if (Json quick; json_reader::ReadJson(text, quick, kMaxNesting)) {
    out = std::move(quick);
    return true;
  }
  if (!NestingWithin(text, kMaxNesting)) {
    error = "JSON nests more than 256 deep";
    return false;
  }
  try {  // the library's parser tells what is wrong (or keeps its own handling of repeated members)
    out = Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    error = std::string("not valid JSON: ") + e.what();
    return false;
  }
  return true;
}

}  // namespace

Template::~Template() { delete _root; }

// Takes over root. The counts kept here are what a template that includes this one is charged in
// Within.
std::shared_ptr<Template> Template::Made(GameObject* root, const TemplateBuilder& builder) {
  std::shared_ptr<Template> t(new Template());
  t->_root = root;
  t->_objectCount = builder.objects();
  t->_bodyCount = builder.bodies();
  t->_depth = builder.deepest();
  return t;
}

std::shared_ptr<Template> Template::FromJson(const Json& document, std::string_view source,
                                             Resources& resources) {
  TemplateBuilder builder(resources, std::string(source));
  GameObject* root = builder.Build(document);
  if (!root) {
    resources.ReportError(source, builder.error());
    return nullptr;
  }
  return Made(root, builder);
}

std::shared_ptr<Template> Template::Parse(std::string_view text, std::string_view source,
                                          Resources& resources) {
  Json doc;
  std::string error;
  if (!ParseJson(text, doc, error)) {
    resources.ReportError(source, error);
    return nullptr;
  }
  return FromJson(doc, source, resources);
}

// Reports are made under the resource path while their text names the file found. FromJson uses
// one name for both, so the builder is called directly here.
std::shared_ptr<Template> Template::Load(const std::string& path, Resources& resources) {
  const std::string file = resources.ResolveFile(path, {".json"});
  if (file.empty()) {
    resources.ReportError(path, "no template file \"" + path + ".json\" under the resource roots");
    return nullptr;
  }
  std::string text;
  const FileRead read = ReadRegularFile(file, kMaxFileBytes, text);
  if (!read.ok()) {
    resources.ReportError(path, file + ": " + read.error);
    return nullptr;
  }
  Json doc;
  std::string error;
  if (!ParseJson(text, doc, error)) {
    resources.ReportError(path, file + ": " + error);
    return nullptr;
  }
  TemplateBuilder builder(resources, file);
  GameObject* root = builder.Build(doc);
  if (!root) {
    resources.ReportError(path, builder.error());
    return nullptr;
  }
  return Made(root, builder);
}

std::shared_ptr<Template> Template::ParseScene(std::string_view text, std::string_view file,
                                               std::string_view sceneName, Resources& resources) {
  Json doc;
  std::string error;
  if (!ParseJson(text, doc, error)) {
    resources.ReportError(file, error);
    return nullptr;
  }
  // Accepts a bare list or an object whose single key is "roots"; further keys are refused.
  Json roots;
  if (doc.is_array()) {
    roots = std::move(doc);
  } else if (doc.is_object() && doc.size() == 1 && doc.contains("roots") && doc["roots"].is_array()) {
    roots = std::move(doc["roots"]);
  } else {
    resources.ReportError(file, std::string(file) + ": a scene is a list of root nodes (or {\"roots\": [...]})");
    return nullptr;
  }
  // The builder wants a single root, so the list goes under an added one that counts as an object
  // and a level: roots with one layer of children give depth 3. References therefore start at a
  // root's name, as in "Guard/Gun".
  Json wrapper = Json::object();
  wrapper["name"] = std::string(sceneName);
  wrapper["children"] = std::move(roots);
  return FromJson(wrapper, file, resources);
}

// Nothing wakes here: the copies join the scene as roots and wait until SceneManager::Activate
// refreshes them. The wrapper ParseScene added is copied too and then taken away.
void Template::InstantiateScene(const Template& content, Scene& scene) {
  GameObject* copy = Cloner::Copy(*content._root, &scene);
  Cloner::SplitSceneWrapper(copy, scene);
}

}  // namespace eng
