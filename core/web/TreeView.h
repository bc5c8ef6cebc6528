// A read-only tree of captions (TIWTreeView): nested lists the browser shows
// as they are, without script of their own and without events.
#pragma once

#include <string>
#include <vector>

#include "core/web/Component.h"

namespace kvr::web {

struct TreeNode {
  std::string Caption;
  std::vector<TreeNode> Children;
  TreeNode& Add(std::string caption) {
    Children.push_back({std::move(caption), {}});
    return Children.back();
  }
};

class TIWTreeView : public Component {
 public:
  using Component::Component;
  std::string ClassName() const override { return "TIWTreeView"; }
  // The top nodes.
  std::vector<TreeNode> Items;
  void Clear() { Items.clear(); }
  TreeNode& Add(std::string caption) {
    Items.push_back({std::move(caption), {}});
    return Items.back();
  }
  void Render(HtmlWriter& w) const override;
};

}  // namespace kvr::web
