/*
 * Pending reminders are held in a map by id, and each change writes the whole map out again, so
 * the file mirrors memory after a successful write. Nothing is read back from it here.
 */
#include "game/services/DesktopNotifications.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"

namespace velmora {

void DesktopNotifications::ScheduleRepeating(const SNotification& n) {
  // Scheduling an id that is already pending replaces the earlier reminder.
  _pending[n.id] = n;
  eng::Log::Info("~~~Desktop notifications: reminder ", n.id, " in ", n.delayMs / 1000, " s, every ",
                 n.repeatIntervalMs / 1000, " s: ", n.title);
  Write();
}

void DesktopNotifications::Cancel(int id) {
  // An unknown id changes nothing, so the file is left alone.
  if (_pending.erase(id) == 0) return;
  eng::Log::Info("~~~Desktop notifications: reminder ", id, " cancelled");
  Write();
}

void DesktopNotifications::Write() {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& [id, n] : _pending) {
    nlohmann::ordered_json item;
    item["id"] = n.id;
    item["delay_ms"] = n.delayMs;
    item["interval_ms"] = n.repeatIntervalMs;
    item["title"] = n.title;
    item["message"] = n.message;
    item["colour"] = {n.accentColour[0], n.accentColour[1], n.accentColour[2], n.accentColour[3]};
    item["sound"] = n.sound;
    item["vibrate"] = n.vibrate;
    item["lights"] = n.lights;
    item["big_icon"] = n.bigIcon;
    item["sound_name"] = n.soundName;
    item["channel"] = n.channel;
    item["actions"] = n.actions;
    list.push_back(std::move(item));
  }
  std::error_code ec;
  std::filesystem::create_directories(_dataDir, ec);
  std::ofstream out(FilePath(), std::ios::binary | std::ios::trunc);
  // The replace handler swaps invalid UTF-8 in a title or message for a substitute character; the
  // default handler would throw.
  if (out) out << list.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
  if (out) {
    _writeFailed = false;
    return;
  }
  // Logged once per run of failures; a successful write re-arms it.
  if (!_writeFailed) eng::Log::Error("~~~Desktop notifications: cannot write ", FilePath().string());
  _writeFailed = true;
}

}  // namespace velmora
