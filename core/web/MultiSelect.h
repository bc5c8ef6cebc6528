// A two-pane multi-select: the options not chosen on one side, the chosen
// ones on the other, each a check box posted with every event of the form,
// with a search over the captions and "select all" / "deselect all". Every
// text it shows is the form's to set (Texts). A posted value that is no
// offered option is refused.
#pragma once

#include <string>
#include <vector>

#include "core/web/Component.h"

namespace kvr::web {

struct MultiSelectOption {
  std::string Caption;
  std::string Value;  // unique among the options
  bool Selected = false;
};

// "{count}" in a text stands for the number it counts.
struct MultiSelectTexts {
  std::string NoneSelected = "No hay selecciones";
  std::string Selected = "{count} seleccionados";
  std::string NoneAvailable = "No hay opciones";
  std::string AvailableOne = "{count} disponible";
  std::string AvailableMany = "{count} disponibles";
  std::string NoMatch = "Sin coincidencias";
  std::string MatchesOne = "{count} coincidencias";
  std::string MatchesMany = "{count} encontrados";
  std::string SelectAll = "Seleccionar Todos";
  std::string DeselectAll = "Deselecciona";
  std::string Search = "Buscar";
  std::string CollapseGroup = "Grupo Colapsado";
  std::string ExpandGroup = "Expandir Grupo";
  std::string SelectGroup = "Seleccionar Grupo";
  std::string DeselectGroup = "Deselecciona Grupo";
};

class TIWMultiSelect : public Component {
 public:
  using Component::Component;
  std::string ClassName() const override { return "TIWMultiSelect"; }
  std::vector<MultiSelectOption> Options;
  MultiSelectTexts Texts;
  double SplitRatio = 0.5;  // the share of the width of the available pane
  std::string SearchTerm;   // the captions shown contain it (any case)

  // The header texts of the two panes and of the search, as drawn now.
  std::string AvailableText() const;
  std::string SelectedText() const;
  std::string MatchesText() const;
  bool Matches(const MultiSelectOption& o) const;

  bool IsInput() const override { return true; }
  void ValidatePosted(const PostedValues& v) const override;
  void ApplyPosted(const PostedValues& v) override;
  // "selectall", "deselectall" and "search" need no handler of the form.
  bool HasHandler(const std::string& e) const override {
    return e == "selectall" || e == "deselectall" || e == "search";
  }
  void FireEvent(const std::string& e, const std::string& p) override;
  void Render(HtmlWriter& w) const override;
};

}  // namespace kvr::web
