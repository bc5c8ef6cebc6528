#include "core/web/TreeView.h"

#include "core/web/HtmlWriter.h"

namespace kvr::web {

namespace {

void Nodes(HtmlWriter& w, const std::vector<TreeNode>& nodes) {
  w.Open("ul").Attr("class", "kvr-tree-level");
  for (const auto& n : nodes) {
    w.Open("li").Text(n.Caption);
    if (!n.Children.empty()) Nodes(w, n.Children);
    w.Close();
  }
  w.Close();
}

}  // namespace

void TIWTreeView::Render(HtmlWriter& w) const {
  w.Open("div");
  CommonAttrs(w, "kvr-tree");
  Nodes(w, Items);
  w.Close();
}

}  // namespace kvr::web
