// The frame of a session's pages around the active form: a top bar with the
// product, the open company and the signed-in user's menu, and the open forms
// as breadcrumbs. The application describes the frame per session; the web
// layer draws it and passes the user menu's choices back.
#pragma once

#include <string>
#include <vector>

namespace kvr::web {

class HtmlWriter;
class TIWApplication;

// A choice of the user menu: posted as the event "act" of the component
// "$shell" with the action's name.
struct ShellAction {
  std::string Name;
  std::string Caption;
  std::string Icon;  // a bootstrap-icons name
};

// A step of the way from the home page to the page shown.
struct ShellCrumb {
  std::string Caption;
  // The action (as a user menu's choice) that goes back to it; empty for
  // the page shown.
  std::string Action;
  bool operator==(const ShellCrumb&) const = default;
};

struct ShellFrame {
  std::string Product;
  std::string Company;  // empty: none open
  std::string User;     // empty: nobody signed in
  // From the home page to the active form; drawn from two steps on, each
  // step before the last a link back to it.
  std::vector<ShellCrumb> Crumbs;
  std::vector<ShellAction> UserActions;
  // Whether an action of this frame (a user menu's choice or a crumb's).
  bool Offers(const std::string& action) const;
};

class TIWAppShell {
 public:
  virtual ~TIWAppShell() = default;
  // What the frame shows now; called with the session's lock held.
  virtual ShellFrame Frame(TIWApplication& app) const = 0;
  // Runs a choice of the user menu; only names the current frame offers
  // reach it.
  virtual void Act(TIWApplication& app, const std::string& action) = 0;
};

// The name of the component that the frame's events carry.
inline constexpr const char* kShellComponent = "$shell";

void RenderShellFrame(HtmlWriter& w, const ShellFrame& frame);

}  // namespace kvr::web
