/*
 * Types at most one text per call into the focused field; next_ moves on only after typing, so a
 * waiting text holds back those behind it.
 */
#include "app/text_script.h"

#include <cstdio>

#include "platform/core/log.h"
#include "platform/ui/ui_elements.h"
#include "platform/ui/ui_router.h"

namespace kart {

void TextScript::processEvents(World& world) {
  if (next_ >= typings_.size()) return;
  const Options::Typing& t = typings_[next_];
  // The tiny slack absorbs rounding in the conversion to seconds.
  if (static_cast<double>(world.time().unscaledMicros) * 1e-6 < t.at - 1e-9) return;
  UiInputField* field = router_.focusedField();
  if (!field) return;
  field->type(t.text);
  if (logsAt(LogLevel::Info))
    std::fprintf(stderr, "kart: typed %zu bytes into %s\n", t.text.size(), field->object().name().c_str());
  ++next_;
}

}  // namespace kart
