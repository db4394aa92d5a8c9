/*
 * Checks the typed report, posts it and passes the outcome by name to the popup. Send starts no
 * second Wait while sending_ is set; Wait sets it before the post and clears it once the answer is
 * in.
 */
#include "panels/panel_report.h"

#include <algorithm>

#include "platform/core/build_settings.h"
#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/store/store.h"
#include "platform/web/web_client.h"
#include "platform/web/web_poller.h"
#include "saved/saved_keys.h"

namespace kart {

namespace {

// True for an empty string as well, since all_of holds on an empty range.
bool blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

}  // namespace

void PanelReport::start() {
  Store& s = store();
  if (s.getString(saved::textKey(0)).empty()) return;
  const int keys[3] = {36, 35, 38};
  for (std::size_t n = 0; n < text.size(); ++n)
    if (text[n]) text[n]->text = s.getString(saved::textKey(keys[n]));
  if (inputField && text[2]) inputField->placeholder = text[2]->text;
}

void PanelReport::message(const std::string& name) {
  if (panelShopMessage) panelShopMessage(name);
}

void PanelReport::Send() {
  if (!inputField || blank(inputField->text)) {
    message("null");
    return;
  }
  // A slow service must not turn impatient presses into several copies of one report.
  if (sending_) return;
  startRoutine(Wait());
}

Routine PanelReport::Wait() {
  sending_ = true;
  WebClient* web = world().service<WebClient>();
  const BuildSettings* settings = world().service<BuildSettings>();
  bool sent = false;
  // With no client, no settings or an empty serviceUrl nothing is posted and sent stays false, so
  // the user gets "error" just as for a failed post.
  if (web && settings && !settings->serviceUrl.empty()) {
    WebRequest request = web->post(settings->serviceUrl, {{"report", inputField ? inputField->text : std::string()}});
    co_await untilDone(request);
    sent = request->text == "sent";
  }
  sending_ = false;
  if (sent) {
    message("report");
    object().setActive(false);
  } else {
    message("error");
  }
}

}  // namespace kart
