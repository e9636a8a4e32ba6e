#pragma once
// What the game asks of the platform beyond input: where its files live, the log file, the
// system language, the screen, opening a web address, quitting, and pause/resume.
//
// One Application lives for the run; Application::Current() reaches it.

#include "engine/platform/Device.h"
#include "engine/platform/SystemLanguage.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace eng {

class Application {
 public:
  // Runs an external program: argv[0] is the program, each further entry one argument. Returns
  // false if it could not be started.
  using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
  using PauseListener = std::function<void(bool paused)>;

  // `dataFolder` (from the command line) replaces the default persistent data folder when set.
  explicit Application(Device& device, std::string dataFolder = {});
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The most recently made Application that still lives, or nullptr.
  static Application* Current();

  // The persistent data folder, created on first use: the folder given at construction, else
  // $XDG_DATA_HOME/velmora (when XDG_DATA_HOME is an absolute path), else
  // $HOME/.local/share/velmora.
  const std::string& PersistentDataPath();
  // The folder the rules above give, without creating anything.
  static std::string ResolveDataFolder(const std::string& explicitFolder,
                                       const EnvironmentLookup& getenv);
  // The log file "velmora.log" in the data folder, rolled over to "velmora.log.1" at 1 MB.
  static constexpr size_t kLogFileMaxBytes = 1 << 20;
  // Opens "velmora.log" in the data folder as the engine's log file.
  bool OpenLogFile();
  std::string LogFilePath();
  // The same for a data folder of the caller's (programs without an Application).
  static bool OpenLogFileIn(const std::string& dataFolder);
  static std::string LogFilePathIn(const std::string& dataFolder);

  SystemLanguage GetSystemLanguage() const;

  ScreenInfo Screen() const { return _device.Screen(); }
  int ScreenWidth() const { return Screen().width; }
  int ScreenHeight() const { return Screen().height; }
  float Dpi() const { return Screen().dpi; }

  bool IsHeadless() const { return _device.IsHeadless(); }
  static const char* PlatformName();  // "Linux" or "Android"

  // Hands an http, https or mailto address to the desktop's opener (xdg-open) as one argument;
  // no shell is involved. Other schemes and addresses with control characters are refused with
  // a log line. Headless, the address is only logged unless a launcher was set; in a browser
  // page it opens in a new tab.
  bool OpenUrl(const std::string& url);
  static bool IsOpenableUrl(const std::string& url);
  void SetLauncher(Launcher launcher) { _launcher = std::move(launcher); }
  // fork + exec of argv without waiting for it (a second fork keeps no zombie behind).
  static bool SpawnDetached(const std::vector<std::string>& argv);

  void RequestQuit() { _quitRequested = true; }
  bool QuitRequested() const { return _quitRequested; }

  // Pause and resume: the frame driver hands each device event to HandleEvent; listeners hear
  // of every change (a second Pause while paused is not a change).
  int AddPauseListener(PauseListener listener);
  void RemovePauseListener(int id);
  void HandleEvent(AppEvent event);
  void SetPaused(bool paused);
  bool IsPaused() const { return _paused; }

 private:
  Device& _device;
  std::string _explicitFolder;
  std::string _dataPath;
  bool _dataPathReady = false;
  Launcher _launcher;
  bool _quitRequested = false;
  bool _paused = false;
  int _nextListener = 1;
  std::map<int, PauseListener> _pauseListeners;
};

}  // namespace eng
