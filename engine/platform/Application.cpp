/*
 * Connects the game to the operating system: where its data and log live, opening web addresses,
 * and quit and pause state. The data folder is resolved and created on the first call that needs
 * it and then cached; an instance's log functions go through PersistentDataPath for that reason.
 * An address must pass a scheme check before it reaches a launcher, a browser tab or a detached
 * process. Device events arrive through HandleEvent, which sets the quit flag or passes pause
 * changes on to the listeners.
 */
#include "engine/platform/Application.h"

#include "engine/log/Log.h"

#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace eng {
namespace {

Application* gCurrent = nullptr;

const char* RealGetenv(const char* name) { return std::getenv(name); }

#ifdef __EMSCRIPTEN__
EM_JS(void, OpenInNewTab, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener"); });
#endif

bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

}  // namespace

Application::Application(Device& device, std::string dataFolder)
    : _device(device), _explicitFolder(std::move(dataFolder)) {
  gCurrent = this;
}

Application::~Application() {
  // A newer Application may have taken the pointer over; then it must stay.
  if (gCurrent == this) gCurrent = nullptr;
}

Application* Application::Current() { return gCurrent; }

// For example, XDG_DATA_HOME=/data gives /data/velmora, while a relative value is skipped and
// HOME=/home/u gives /home/u/.local/share/velmora.
std::string Application::ResolveDataFolder(const std::string& explicitFolder,
                                           const EnvironmentLookup& getenv) {
  if (!explicitFolder.empty()) return explicitFolder;
  const char* xdg = getenv ? getenv("XDG_DATA_HOME") : nullptr;
  // Relative values are invalid for XDG_DATA_HOME and are ignored.
  if (IsAbsolute(xdg)) return std::string(xdg) + "/velmora";
  const char* home = getenv ? getenv("HOME") : nullptr;
  // With HOME unset or empty the user database is asked; if that has no entry either, the path
  // becomes relative to the working directory.
  if (home == nullptr || home[0] == '\0') {
    const passwd* pw = getpwuid(getuid());
    home = pw != nullptr ? pw->pw_dir : nullptr;
  }
  return std::string(home != nullptr ? home : ".") + "/.local/share/velmora";
}

const std::string& Application::PersistentDataPath() {
  if (!_dataPathReady) {
    _dataPath = ResolveDataFolder(_explicitFolder, RealGetenv);
    std::error_code error;
    std::filesystem::create_directories(_dataPath, error);
    if (error) Log::Error("Cannot create the data folder ", _dataPath, ": ", error.message());
    // Set even when creation failed, so the error is logged once and later calls return the same
    // path without another try.
    _dataPathReady = true;
  }
  return _dataPath;
}

std::string Application::LogFilePath() { return LogFilePathIn(PersistentDataPath()); }

bool Application::OpenLogFile() { return OpenLogFileIn(PersistentDataPath()); }

std::string Application::LogFilePathIn(const std::string& dataFolder) { return dataFolder + "/velmora.log"; }

bool Application::OpenLogFileIn(const std::string& dataFolder) {
  const std::string path = LogFilePathIn(dataFolder);
  if (!Log::OpenFile(path, kLogFileMaxBytes)) {
    Log::Error("Cannot open the log file ", path);
    return false;
  }
  return true;
}

SystemLanguage Application::GetSystemLanguage() const {
  return LanguageFromEnvironment(RealGetenv);
}

const char* Application::PlatformName() {
#if defined(__ANDROID__)
  return "Android";
#else
  return "Linux";
#endif
}

bool Application::IsOpenableUrl(const std::string& url) {
  // Unsigned, so that UTF-8 bytes from 0x80 up don't turn negative and get refused as control
  // characters.
  for (unsigned char c : url) {
    if (c < 0x20 || c == 0x7f) return false;
  }
  const size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string scheme = url.substr(0, colon);
  for (char& c : scheme) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  const std::string rest = url.substr(colon + 1);
  if (scheme == "http" || scheme == "https") {
    // Something must follow the two slashes, so a rest of 2 characters is refused and one of 3
    // passes.
    return rest.size() > 2 && rest.compare(0, 2, "//") == 0;
  }
  if (scheme == "mailto") return !rest.empty();
  return false;
}

bool Application::OpenUrl(const std::string& url) {
  if (!IsOpenableUrl(url)) {
    Log::Error("Refused to open the address (only http, https and mailto): ", url);
    return false;
  }
  const std::vector<std::string> argv{"xdg-open", url};
  if (_launcher) return _launcher(argv);
  if (IsHeadless()) {
    Log::Info("Open address (headless, not opened): ", url);
    return true;
  }
#ifdef __EMSCRIPTEN__
  // In a page: a new tab, which gets no handle back to the game's page (so window.open answers
  // null whether or not a pop-up blocker let it through).
  OpenInNewTab(url.c_str());
  return true;
#endif
  if (!SpawnDetached(argv)) {
    Log::Error("Cannot start xdg-open for ", url);
    return false;
  }
  return true;
}

bool Application::SpawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  // Everything the child needs is prepared before fork.
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    // The middle child exits at once; the grandchild is adopted by init, so nothing is left
    // for us to reap.
    const pid_t grandchild = fork();
    if (grandchild == 0) {
      execvp(args[0], args.data());
      // Reached only if execvp failed. _exit skips the exit handlers and stdio buffers copied from
      // the parent, which would otherwise run or be flushed twice.
      _exit(127);
    }
    _exit(grandchild < 0 ? 1 : 0);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // True means the second fork worked; what execvp does in the grandchild isn't part of this
  // result.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int Application::AddPauseListener(PauseListener listener) {
  const int id = _nextListener++;
  _pauseListeners.emplace(id, std::move(listener));
  return id;
}

void Application::RemovePauseListener(int id) { _pauseListeners.erase(id); }

void Application::HandleEvent(AppEvent event) {
  switch (event) {
    case AppEvent::Quit: RequestQuit(); break;
    case AppEvent::Pause: SetPaused(true); break;
    case AppEvent::Resume: SetPaused(false); break;
    case AppEvent::None: break;
  }
}

void Application::SetPaused(bool paused) {
  if (paused == _paused) return;
  // Stored before the calls, so listeners see the new state in IsPaused, and setting the same
  // state again from a listener does nothing.
  _paused = paused;
  // A copy, so a listener may add or remove listeners.
  const std::map<int, PauseListener> listeners = _pauseListeners;
  for (const auto& [id, listener] : listeners) {
    // The live map is checked so that a listener removed by an earlier one isn't called; one added
    // during the loop waits for the next change.
    if (listener && _pauseListeners.count(id) != 0) listener(paused);
  }
}

}  // namespace eng
