#pragma once
// Puts one of our own texts (own_texts.h) into the UI text of its object when the object is
// created, in the store's language; the scene's text is the English one.
#include "panels/own_texts.h"
#include "platform/core/component.h"

namespace kart {

class OwnTextLabel : public Component {
 public:
  own_texts::Id id = own_texts::Resume;

  void awake() override;
};

}  // namespace kart
