/*
 * Runs Application on a HeadlessDevice and checks where its data folder lands, which language it
 * reports, which addresses it opens, and how events become pause and quit state. Rules that read
 * environment variables are tested as tables of cases fed through a lookup callback, and then
 * through the real environment under EnvGuard. Launches go to a recording callback, except in the
 * one test that starts a real process. Folders come from FreshDir, and each test removes its own
 * at the end.
 */
#include "engine/log/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/HeadlessDevice.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

namespace eng {
namespace {

namespace fs = std::filesystem;

// Sets environment variables for one test and puts the old values back afterwards.
class EnvGuard {
 public:
  void Set(const char* name, const char* value) {
    // Only the first Set of a name records the old value, so a test may set a variable twice and
    // still get the original back.
    if (!_saved.count(name)) {
      const char* old = std::getenv(name);
      // nullopt marks a variable that did not exist, which is not the same as one holding an empty
      // string.
      _saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvGuard() {
    // Being in the destructor, this also runs when a failed ASSERT leaves the test early.
    for (const auto& [name, value] : _saved) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> _saved;
};

fs::path FreshDir(const std::string& name) {
  // The process id keeps parallel runs apart. Leftovers are deleted but the folder is not created,
  // so tests can check that the code under test creates it.
  const fs::path dir = fs::path(::testing::TempDir()) / (name + "_" + std::to_string(getpid()));
  fs::remove_all(dir);
  return dir;
}

TEST(Application, DataFolderUnderXdgDataHomeIsCreatedOnFirstUse) {
  const fs::path xdg = FreshDir("velmora_xdg");
  EnvGuard env;
  // The guard is declared before app and so destroyed after it: the variable holds for the whole
  // life of app.
  env.Set("XDG_DATA_HOME", xdg.c_str());
  HeadlessDevice device;
  Application app(device);
  EXPECT_FALSE(fs::exists(xdg / "velmora"));  // nothing made before it is asked for
  // This call creates the folder, so the check that it is missing has to come first.
  EXPECT_EQ(app.PersistentDataPath(), (xdg / "velmora").string());
  EXPECT_TRUE(fs::is_directory(xdg / "velmora"));

  // The log file goes into it.
  ASSERT_TRUE(app.OpenLogFile());
  Log::Info("hello from the data folder");
  // Closed before reading back, so the line cannot still sit in a write buffer, and before the
  // folder is deleted.
  Log::CloseFile();
  std::ifstream in(xdg / "velmora" / "velmora.log");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("hello from the data folder"), std::string::npos);
  fs::remove_all(xdg);
}

TEST(Application, ExplicitDataFolderWinsOverTheEnvironment) {
  // Neither "nested" nor its parent exists yet, so the parents have to be created too.
  const fs::path dir = FreshDir("velmora_explicit") / "nested" / "data";
  EnvGuard env;
  env.Set("XDG_DATA_HOME", "/nonexistent-xdg");
  HeadlessDevice device;
  Application app(device, dir.string());
  EXPECT_EQ(app.PersistentDataPath(), dir.string());
  EXPECT_TRUE(fs::is_directory(dir));
  // Two steps up from nested/data lead to the FreshDir folder, so nothing is left behind.
  fs::remove_all(dir.parent_path().parent_path());
}

TEST(Application, ResolveDataFolderRules) {
  struct Case {
    std::string explicitFolder;
    std::map<std::string, std::string> env;
    std::string expected;
  };
  // An explicit folder wins and is used as given. Next comes an absolute XDG_DATA_HOME, then
  // .local/share under HOME. Only these last two get "velmora" appended.
  const Case cases[] = {
      {"", {{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/home/a"}}, "/x/data/velmora"},
      {"", {{"HOME", "/home/a"}}, "/home/a/.local/share/velmora"},
      {"", {{"XDG_DATA_HOME", ""}, {"HOME", "/home/a"}}, "/home/a/.local/share/velmora"},
      // A relative XDG_DATA_HOME is invalid and ignored.
      {"", {{"XDG_DATA_HOME", "rel/data"}, {"HOME", "/home/a"}}, "/home/a/.local/share/velmora"},
      {"/given", {{"XDG_DATA_HOME", "/x/data"}}, "/given"},
  };
  for (const Case& c : cases) {
    // Behaves like getenv: null for a missing name, otherwise a pointer that stays valid while the
    // case lives. An empty value is thus distinct from a missing one.
    auto lookup = [&](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(Application::ResolveDataFolder(c.explicitFolder, lookup), c.expected);
  }
}

TEST(SystemLanguage, LocaleNamesMapToLanguages) {
  using L = SystemLanguage;
  // Case, the separator (_ or -), the codeset after the dot and the modifier after @ make no
  // difference: "de_DE.UTF-8@euro" gives German and "FR_fr" French. For Chinese, the region or
  // script picks the variant, and a bare "zh" stays the general one.
  const std::pair<const char*, L> cases[] = {
      {"en_US.UTF-8", L::English},
      {"en", L::English},
      {"zh_CN.UTF-8", L::ChineseSimplified},
      {"zh_SG", L::ChineseSimplified},
      {"zh-Hans-CN", L::ChineseSimplified},
      {"zh_TW.UTF-8", L::ChineseTraditional},
      {"zh_HK", L::ChineseTraditional},
      {"zh_MO.UTF-8", L::ChineseTraditional},
      {"zh-Hant", L::ChineseTraditional},
      {"zh-Hant-CN", L::ChineseTraditional},  // the script decides before the region
      {"zh", L::Chinese},
      {"ja_JP.UTF-8", L::Japanese},
      {"ko_KR.EUC-KR", L::Korean},
      {"it_IT", L::Italian},
      {"fr_CA.UTF-8", L::French},
      {"pt_BR", L::Portuguese},
      {"es_MX.UTF-8", L::Spanish},
      {"de_DE.UTF-8@euro", L::German},
      {"ru_RU.UTF-8", L::Russian},
      {"id_ID", L::Indonesian},
      {"in_ID", L::Indonesian},
      {"tr_TR.UTF-8", L::Turkish},
      {"ar_EG.UTF-8", L::Arabic},
      {"FR_fr", L::French},
      {"nl_NL.UTF-8", L::Unknown},
      {"C", L::Unknown},
      {"POSIX", L::Unknown},
      {"C.UTF-8", L::Unknown},
      {"", L::Unknown},
      {"_", L::Unknown},
  };
  for (const auto& [locale, expected] : cases) {
    EXPECT_EQ(LanguageFromLocale(locale), expected) << locale;
  }
  EXPECT_STREQ(SystemLanguageName(L::ChineseTraditional), "ChineseTraditional");
  EXPECT_STREQ(SystemLanguageName(L::Unknown), "Unknown");
}

TEST(SystemLanguage, EnvironmentPrecedence) {
  using L = SystemLanguage;
  struct Case {
    std::map<std::string, std::string> env;
    L expected;
  };
  // The first non-empty value of LC_ALL, LC_MESSAGES and LANG sets the locale. LANGUAGE is a
  // colon-separated list that overrides it, unless the locale is C. With LANG German and LANGUAGE
  // "nl", no entry is known, so the result falls back to German.
  const Case cases[] = {
      {{{"LANG", "de_DE.UTF-8"}}, L::German},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}}, L::Japanese},
      {{{"LANG", "de_DE"}, {"LC_MESSAGES", "ja_JP"}, {"LC_ALL", "ko_KR"}}, L::Korean},
      {{{"LANG", "de_DE"}, {"LC_ALL", ""}}, L::German},  // empty values do not count
      {{{"LANG", "de_DE"}, {"LANGUAGE", "fr:en"}}, L::French},
      {{{"LANG", "de_DE"}, {"LANGUAGE", "nl:pt_BR:en"}}, L::Portuguese},  // first known entry
      {{{"LANG", "de_DE"}, {"LANGUAGE", "nl"}}, L::German},
      {{{"LC_ALL", "C"}, {"LANGUAGE", "fr"}}, L::Unknown},  // a C locale ignores LANGUAGE
      {{{"LANGUAGE", "zh_TW"}}, L::ChineseTraditional},
      {{}, L::Unknown},
  };
  for (const Case& c : cases) {
    auto lookup = [&](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(LanguageFromEnvironment(lookup), c.expected);
  }

  // Now through the real environment. The three variables that outrank LANG are removed, since the
  // machine running the test may have them set.
  EnvGuard env;
  env.Set("LANGUAGE", nullptr);
  env.Set("LC_ALL", nullptr);
  env.Set("LC_MESSAGES", nullptr);
  env.Set("LANG", "es_ES.UTF-8");
  HeadlessDevice device;
  Application app(device);
  EXPECT_EQ(app.GetSystemLanguage(), L::Spanish);
}

TEST(Application, OpenUrlPassesTheAddressAsOneArgument) {
  HeadlessDevice device;
  Application app(device);
  std::vector<std::vector<std::string>> launched;
  app.SetLauncher([&](const std::vector<std::string>& argv) {
    launched.push_back(argv);
    return true;
  });
  // Spaces, quotes and shell operators must all arrive in one argv element. If a shell parsed this
  // text, it would be split or partly run.
  const std::string tricky = "https://example.test/a b;touch /tmp/x $(id) `id` 'q\" && |";
  EXPECT_TRUE(app.OpenUrl(tricky));
  EXPECT_TRUE(app.OpenUrl("HTTP://example.test/"));
  EXPECT_TRUE(app.OpenUrl("mailto:someone@example.test?subject=Hi%20there"));
  ASSERT_EQ(launched.size(), 3u);
  EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", tricky}));
  EXPECT_EQ(launched[2][1], "mailto:someone@example.test?subject=Hi%20there");
}

TEST(Application, OpenUrlRefusesOtherSchemes) {
  HeadlessDevice device;
  Application app(device);
  int launches = 0;
  app.SetLauncher([&](const std::vector<std::string>&) { return ++launches > 0; });
  // Besides other schemes, this covers a missing scheme, "http:" without slashes, nothing after
  // the scheme, a line break, and leading dashes that a launched program could read as options.
  const char* refused[] = {
      "file:///etc/passwd", "javascript:alert(1)", "ftp://example.test/", "-h",
      "--help https://example.test", "", "example.test", "http:example.test", "https://",
      "mailto:", "https://example.test/\nsecond line", "data:text/html,hi",
  };
  for (const char* url : refused) {
    // A new capture for each address, so the message of an earlier one cannot satisfy the check.
    LogCapture log;
    EXPECT_FALSE(app.OpenUrl(url)) << url;
    EXPECT_TRUE(log.Contains("Refused to open the address")) << url;
  }
  EXPECT_EQ(launches, 0);
}

TEST(Application, HeadlessWithoutLauncherOnlyLogs) {
  HeadlessDevice device;
  Application app(device);
  LogCapture log;
  // Counts as success although no browser starts; the address is left in the log instead.
  EXPECT_TRUE(app.OpenUrl("https://example.test/privacy"));
  EXPECT_TRUE(log.Contains("https://example.test/privacy"));
}

TEST(Application, SpawnDetachedKeepsEachArgumentWhole) {
  // A real fork + exec of touch(1): a name full of shell syntax must arrive as one file name.
  const fs::path dir = FreshDir("velmora_spawn");
  fs::create_directories(dir);
  const fs::path target = dir / "a b;c $(id) `x` 'q\"";
  ASSERT_TRUE(Application::SpawnDetached({"touch", target.string()}));
  // The child runs on its own, so the file may appear late: wait up to 500 times 10 ms, about 5
  // seconds.
  for (int i = 0; i < 500 && !fs::exists(target); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(fs::exists(target));
  // Exactly one entry: a name split at its spaces would have made several files.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  fs::remove_all(dir);
  EXPECT_FALSE(Application::SpawnDetached({}));
}

TEST(Application, PauseListenersHearEachChangeOnce) {
  HeadlessDevice device;
  Application app(device);
  EXPECT_EQ(Application::Current(), &app);
  std::vector<bool> heard;
  const int id = app.AddPauseListener([&](bool paused) { heard.push_back(paused); });
  app.HandleEvent(AppEvent::Pause);
  app.HandleEvent(AppEvent::Pause);
  app.HandleEvent(AppEvent::Resume);
  app.HandleEvent(AppEvent::None);
  // The second Pause changes nothing and None is no change, so four events give two calls.
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
  app.RemovePauseListener(id);
  // The state still changes after the listener is gone, but heard stays at two entries.
  app.HandleEvent(AppEvent::Pause);
  EXPECT_EQ(heard.size(), 2u);
  EXPECT_TRUE(app.IsPaused());

  EXPECT_FALSE(app.QuitRequested());
  app.HandleEvent(AppEvent::Quit);
  EXPECT_TRUE(app.QuitRequested());
  EXPECT_TRUE(app.IsHeadless());
  EXPECT_STREQ(Application::PlatformName(), "Linux");
  EXPECT_EQ(app.ScreenWidth(), 1080);
  EXPECT_EQ(app.ScreenHeight(), 1920);
}

}  // namespace
}  // namespace eng
