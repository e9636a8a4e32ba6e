// Scene loading: single and additive, at once and over frames, persistence, data and code.

#include "tests/engine/core/TestSupport.h"

#include <filesystem>
#include <fstream>

namespace eng::test {
namespace {

// The reflected name is the key under which a scene file sets the reference, so the JSON in the
// reference test must spell it the same way.
class Link : public Component {
 public:
  Ref<GameObject> _other;
  static void Reflect(Reflector& r) { r.field("_other", &Link::_other); }
};

// Waits for a load in two ways. Load polls the operation once per frame and records its progress,
// while LoadAwaiting suspends on the operation itself and resumes once it is done.
class Loader : public Component {
 public:
  std::vector<float> progress;
  bool done = false;
  Routine Load() {
    auto op = Engine::Get().scenes().LoadSceneAsync("Game", LoadSceneMode::Additive);
    while (!op->isDone()) {
      // Recorded before suspending and only while the load is unfinished, so the final 1.0 never
      // enters the list.
      progress.push_back(op->progress());
      co_await NextFrame{};
    }
    done = true;
  }
  Routine LoadAwaiting() {
    co_await Engine::Get().scenes().LoadSceneAsync("Game", LoadSceneMode::Additive);
    done = true;
  }
};

class SceneTest : public EngineTest {
 protected:
  EngineConfig Config() override {
    // Process id and test name make the folder unique, so tests running in parallel processes do
    // not write into or delete each other's files.
    root = std::filesystem::path(::testing::TempDir()) /
           ("velmora-scenes-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(root / "Scene");
    RegisterComponent<Link>("Link");
    EngineConfig c;
    c.assetRoots = {root.string()};
    return c;
  }
  void SetUp() override {
    EngineTest::SetUp();
    SceneManager& s = engine->scenes();
    // A builder fills the scene in code and returns whether it succeeded. False makes the whole
    // load fail.
    s.RegisterBuilder("Loading", [](Scene&) {
      GameObject::Create("loading")->AddComponent<Recorder>();
      return true;
    });
    s.RegisterBuilder("Game", [](Scene&) {
      GameObject* g = GameObject::Create("game");
      g->AddComponent<Recorder>();
      GameObject::Create("gameChild", g->transform())->AddComponent<Recorder>();
      return true;
    });
    s.RegisterBuilder("Broken", [](Scene&) {
      // The object is created before the failure is returned, so the failed-load test can check
      // that half-built content is dropped without waking.
      GameObject::Create("half")->AddComponent<Recorder>();
      return false;
    });
  }
  void TearDown() override {
    // The base class shuts down first, and only then is the asset folder it was configured with
    // deleted.
    EngineTest::TearDown();
    std::filesystem::remove_all(root);
  }
  std::vector<std::string> SceneNames() {
    std::vector<std::string> names;
    for (int i = 0; i < engine->scenes().sceneCount(); ++i) {
      names.push_back(engine->scenes().GetSceneAt(i)->name());
    }
    return names;
  }
  std::filesystem::path root;
};

TEST_F(SceneTest, SingleLoadReplacesScenesButKeepsPersistentObjects) {
  GameObject* old = GameObject::Create("old");
  old->AddComponent<Recorder>();
  GameObject* keep = GameObject::Create("keep");
  keep->AddComponent<Recorder>();
  Object::DontDestroyOnLoad(keep);
  // A Ref turns false once its object is destroyed, so it can still be tested after the load. The
  // raw pointer old must not be used from then on.
  Ref<GameObject> oldRef(old), keepRef(keep);
  engine->scenes().LoadScene("Loading");
  EXPECT_TRUE(Journal::With("loading").empty());  // at the end of the frame
  Frames(1);
  EXPECT_FALSE(oldRef);
  EXPECT_TRUE(keepRef);
  EXPECT_EQ(Journal::With("old.OnDestroy").size(), 1u);
  EXPECT_TRUE(Journal::With("keep.OnDisable").empty());
  EXPECT_EQ(Journal::With("loading.Awake").size(), 1u);
  EXPECT_EQ(SceneNames(), std::vector<std::string>{"Loading"});
  EXPECT_EQ(engine->scenes().GetActiveScene()->name(), "Loading");
  // New objects join the active scene.
  EXPECT_EQ(GameObject::Create("new")->scene()->name(), "Loading");
  // And again: the persistent object survives every single load.
  engine->scenes().LoadScene("Game");
  Frames(1);
  EXPECT_TRUE(keepRef);
  // The object keep also has a Recorder and is still alive, but the loaded scene is searched
  // before the persistent one, so game is found first.
  EXPECT_EQ(Object::FindObjectOfType<Recorder>(false)->gameObject()->name(), "game");
  EXPECT_EQ(Journal::With("loading.OnDestroy").size(), 1u);
}

TEST_F(SceneTest, AsyncLoadReportsProgressOverFramesAndWakesAtTheEnd) {
  auto op = engine->scenes().LoadSceneAsync("Game", LoadSceneMode::Additive);
  EXPECT_FLOAT_EQ(op->progress(), 0.0f);
  std::vector<float> seen;
  bool wokeEarly = false;
  // The limit of ten frames makes a load that never finishes fail the test instead of hanging it.
  while (!op->isDone() && seen.size() < 10) {
    Frames(1);
    seen.push_back(op->progress());
    if (!op->isDone() && !Journal::With("game.Awake").empty()) wokeEarly = true;
    if (!op->isDone()) {
      // Until activation, the objects of the loading scene are invisible to queries as well as
      // asleep.
      EXPECT_EQ(Object::FindObjectOfType<Recorder>(), nullptr);
    }
  }
  // One value per frame, read after the frame has ended: the load takes three frames and reaches
  // 1.0 only with activation.
  EXPECT_EQ(seen, (std::vector<float>{0.3f, 0.9f, 1.0f}));
  EXPECT_FALSE(wokeEarly);
  EXPECT_TRUE(op->isDone());
  EXPECT_FALSE(op->failed());
  // The prefix game also matches gameChild. The parent is woken and enabled completely before its
  // child wakes.
  EXPECT_EQ(Journal::With("game"), (std::vector<std::string>{"game.Awake", "game.OnEnable",
                                                            "gameChild.Awake", "gameChild.OnEnable"}));
  EXPECT_EQ(SceneNames(), (std::vector<std::string>{"", "Game"}));
  EXPECT_EQ(engine->scenes().GetActiveScene()->name(), "");  // additive keeps the active scene
}

TEST_F(SceneTest, ActivationWaitsWhileNotAllowed) {
  auto op = engine->scenes().LoadSceneAsync("Game");
  // Set before the first frame runs, so the load cannot activate before the flag is seen.
  op->allowSceneActivation = false;
  int completed = 0;
  op->completed = [&completed](AsyncOperation&) { ++completed; };
  // An unhindered load is done after three frames. Standing at 0.9 after five therefore means it
  // is being held back, not still working.
  Frames(5);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  op->allowSceneActivation = true;
  Frames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(engine->scenes().GetActiveScene()->name(), "Game");
}

TEST_F(SceneTest, RoutinesFollowALoadFromInsideTheGame) {
  GameObject* host = GameObject::Create("host");
  auto* loader = host->AddComponent<Loader>();
  Object::DontDestroyOnLoad(host);
  loader->StartRoutine(loader->Load());
  Frames(5);
  EXPECT_TRUE(loader->done);
  // Started between frames, then once per frame after Update; loads advance at frame end.
  EXPECT_EQ(loader->progress, (std::vector<float>{0.0f, 0.0f, 0.3f, 0.9f}));
  loader->done = false;
  loader->StartRoutine(loader->LoadAwaiting());
  Frames(4);
  EXPECT_TRUE(loader->done);
}

TEST_F(SceneTest, LoadedListenersHearEachLoad) {
  std::vector<std::string> heard;
  const int id = engine->scenes().AddSceneLoadedListener(
      [&heard](Scene& s, LoadSceneMode) { heard.push_back(s.name()); });
  engine->scenes().LoadScene("Loading");
  // Both loads are requested in the same frame and finish within it, in the order of the requests.
  // The single load goes first, so it does not remove Game.
  engine->scenes().LoadScene("Game", LoadSceneMode::Additive);
  Frames(1);
  engine->scenes().RemoveSceneLoadedListener(id);
  engine->scenes().LoadScene("Loading");
  Frames(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"Loading", "Game"}));
}

TEST_F(SceneTest, FailedLoadsChangeNothing) {
  GameObject* stay = GameObject::Create("stay");
  Ref<GameObject> stayRef(stay);
  LogCapture log;
  auto missing = engine->scenes().LoadSceneAsync("Nowhere");
  // The default mode would replace the current scenes. The object stay must survive, so nothing
  // may be unloaded before the new scene is known to be good.
  auto broken = engine->scenes().LoadSceneAsync("Broken");
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // its load is requested.
  std::ofstream(root / "Scene" / "BadFile.json") << R"([{"name": "x", "layer": "Nope"}])";
  auto badFile = engine->scenes().LoadSceneAsync("BadFile");
  Frames(6);
  for (const auto& op : {missing, broken, badFile}) {
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
  }
  EXPECT_TRUE(stayRef);
  EXPECT_EQ(SceneNames(), std::vector<std::string>{""});
  EXPECT_EQ(GameObject::Find("half"), nullptr);
  EXPECT_TRUE(Journal::With("half").empty());  // never woke
  EXPECT_TRUE(log.Contains("Nowhere"));
  EXPECT_TRUE(log.Contains("no layer named \"Nope\""));
}

TEST_F(SceneTest, SceneFilesHoldRootsWithReferencesAcrossThem) {
  // Paths start at the name of a root. A points to B, which comes later in the file, so references
  // can only be resolved after all roots have been built.
  std::ofstream(root / "Scene" / "Level.json") << R"([
    {"name": "A", "components": [{"type": "Link", "_other": "B/Inner"}]},
    {"name": "B", "children": [{"name": "Inner", "components": [{"type": "Link", "_other": "A"}]}]}
  ])";
  engine->scenes().LoadScene("Level");
  Frames(1);
  Scene* level = engine->scenes().GetActiveScene();
  ASSERT_EQ(level->name(), "Level");
  ASSERT_EQ(level->rootCount(), 2);
  GameObject* a = level->FindRoot("A");
  GameObject* inner = level->FindRoot("B")->transform()->Find("Inner")->gameObject();
  EXPECT_EQ(a->GetComponent<Link>()->_other.Get(), inner);
  EXPECT_EQ(inner->GetComponent<Link>()->_other.Get(), a);
  EXPECT_EQ(a->transform()->parent(), nullptr);
}

TEST_F(SceneTest, AdditiveScenesUnloadOnTheirOwn) {
  engine->scenes().LoadScene("Game", LoadSceneMode::Additive);
  Frames(1);
  Scene* game = engine->scenes().GetSceneByName("Game");
  ASSERT_NE(game, nullptr);
  auto op = engine->scenes().UnloadSceneAsync(game);
  Frames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_FALSE(op->failed());
  EXPECT_EQ(Journal::With("gameChild.OnDestroy").size(), 1u);
  EXPECT_EQ(SceneNames(), std::vector<std::string>{""});
  // The last scene stays.
  LogCapture log;
  // Unloading the only scene left ends as a failed operation, so there is still an active scene
  // for new objects to join.
  auto last = engine->scenes().UnloadSceneAsync(engine->scenes().GetActiveScene());
  Frames(1);
  EXPECT_TRUE(last->failed());
}

}  // namespace
}  // namespace eng::test
