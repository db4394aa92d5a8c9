#pragma once
// The problem report: a text field and a send button that posts the text to the game's web
// service; the answer "sent" (exactly) is success, anything else a connection error. The text
// stays in the field until it has been sent.
#include <array>
#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/ui/ui_elements.h"

namespace kart {

class PanelReport : public Component {
 public:
  // The shop's message popup (the menu scene binds PanelShop::Message): "null", "report", "error".
  std::function<void(const std::string& name)> panelShopMessage;
  Ref<UiInputField> inputField;
  std::array<Ref<UiText>, 3> text;  // title, send label, placeholder

  // First frame: localized texts.
  void start() override;
  // An empty or blank text shows "null"; otherwise posts it, unless a report is still on its way.
  void Send();

  // Closing the panel ends a report on its way; its answer is no longer shown.
  void onDisable() override { sending_ = false; }

  bool sending() const { return sending_; }

 private:
  Routine Wait();
  void message(const std::string& name);
  bool sending_ = false;
};

}  // namespace kart
