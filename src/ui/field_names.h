#pragma once
// What a screen reader says of each edit and choice box of the main window: the caption the
// operator sees beside it, as its accessible name and as the label that names it, in the
// language in force; an address's octet says which of the four it is. A number field's tooltip
// (and description) gives its range.
#include <string_view>
#include <vector>

class QWidget;

namespace ledcard::i18n {
class LanguageState;
}

namespace ledcard::ui {

class FieldLabel;
struct DevicePane;
struct ParameterPanel;

struct NamedField {
  enum class Part { Whole, Octet, Hexadecimal, Decimal };
  QWidget* control = nullptr;
  FieldLabel* label = nullptr;
  std::string_view field;  // the ParameterSet field: "PixelWidth", "CardIP", "InternalCode" ...
  Part part = Part::Whole;
  int octet = 0;  // 1 to 4 with Part::Octet
  // The label lies over a caption column's row, whose text the column gives it.
  bool columnRow = false;
};

// Makes the labels of every edit and choice box of the panel and of the card's identity, and
// lists the fields in the order of the window, top to bottom.
std::vector<NamedField> LabelFields(const ParameterPanel& panel, const DevicePane& devices);

// Names, labels and tooltips in the language in force.
void NameFields(const std::vector<NamedField>& fields, const i18n::LanguageState& languages);

}  // namespace ledcard::ui
