/*
 * Passes ad requests on to GL_SDK and receives the ad callbacks that come back later. Completion
 * alone has an effect beyond the log, so an ad that is closed early or fails to show never reaches
 * the listener.
 */
#include "game/services/GL_AD_Interface.h"

#include "engine/log/Log.h"
#include "game/services/GL_SDK.h"
#include "game/services/SdkData.h"

namespace velmora {

bool GL_AD_Interface::IsAvailableAD(const std::string& site) {
  const bool available = GL_SDK::instance().IsAvailableAD(site);
  eng::Log::Info("~~~IsAvailableAD:", site, " result: ", available ? "true" : "false");
  return available;
}

void GL_AD_Interface::PlayAD(const std::string& site) {
  eng::Log::Info("~~~PlayAD: ", site);
  GL_SDK::instance().DisplayAd(site);
}

void GL_AD_Interface::CB_AdAvailable(const std::string& arg) { eng::Log::Info("~~~onAdAvailable: ", arg); }
void GL_AD_Interface::CB_AdClicked(const std::string& arg) { eng::Log::Info("~~~onAdClicked: ", arg); }
void GL_AD_Interface::CB_AdClosed(const std::string& arg) { eng::Log::Info("~~~onAdClosed: ", arg); }
void GL_AD_Interface::CB_AdImpressed(const std::string& arg) { eng::Log::Info("~~~onAdImpressed: ", arg); }
void GL_AD_Interface::CB_AdShowFailed(const std::string& arg) { eng::Log::Info("~~~onAdShowFailed: ", arg); }

void GL_AD_Interface::CB_AdPlayCompleted(const std::string& arg) {
  eng::Log::Info("~~~onAdPlayCompleted: ", arg);
  auto data = SJson::FromJson(arg);
  // Text that FromJson can't turn into data is logged and dropped, so the listener is never called
  // without a parsed site.
  if (!data) {
    eng::Log::Error("~~~onAdPlayCompleted: no adSite in ", arg);
    return;
  }
  // An empty std::function would throw when called, so a completion with no listener set is only
  // logged.
  if (_onPlayCompleted) _onPlayCompleted(data->adSite);
}

}  // namespace velmora
