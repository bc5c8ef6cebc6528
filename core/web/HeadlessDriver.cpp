/*
 * Plays the browser's part against the controller within the process. Values gather in pending_,
 * set by hand or read off the rendered page by SetAsShown; Fire and Upload take them out, add the
 * session's token and the active form's name, and pass them to the controller under the session's
 * lock. NewSession has to succeed first, since events, uploads and pages reach the session through
 * App(), which throws without one.
 */
#include "core/web/HeadlessDriver.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <regex>

namespace kvr::web {

TIWApplication& HeadlessDriver::NewSession(const std::string& client_address, const std::string& path) {
  std::string refusal;
  // app_ is assigned before the check, so a refused call also lets go of the session held until
  // then.
  app_ = c_.NewSession(RequestInfo{client_address, path, "headless"}, &refusal);
  if (!app_) throw std::runtime_error(refusal);
  return *app_;
}

TIWApplication& HeadlessDriver::App() const {
  if (!app_) throw std::logic_error("no session");
  return *app_;
}

void HeadlessDriver::Set(const std::string& name, const std::string& value) { pending_.Add(name, value); }

void HeadlessDriver::SetChecked(const std::string& name, bool checked) {
  // An unchecked box posts nothing under its own name. The marker goes out in both cases, so a box
  // set to unchecked still leaves a trace in the post.
  pending_.Add(name + ".$", "1");
  if (checked) pending_.Add(name, "1");
}

namespace {

// An attribute's text as HtmlWriter escapes it, read back.
std::string Unescape(const std::string& s) {
  static const std::pair<const char*, char> kRefs[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'},
                                                       {"&quot;", '"'}, {"&#39;", '\''}};
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    bool replaced = false;
    if (s[i] == '&')
      for (const auto& [ref, c] : kRefs)
        if (s.compare(i, std::char_traits<char>::length(ref), ref) == 0) {
          out += c;
          // Steps past the whole reference, less the one the loop adds, so that what was read back
          // is not read again: &amp;lt; gives &lt; and no bare less-than sign.
          i += std::char_traits<char>::length(ref) - 1;
          replaced = true;
          break;
        }
    if (!replaced) out += s[i];
  }
  return out;
}

// The attributes of one tag's text (`<input a="1" b>`), unescaped; a bare
// attribute holds the empty text.
std::map<std::string, std::string> Attributes(const std::string& tag) {
  // The name needs white space before it, which keeps the tag's own name out. A quoted value is
  // matched together with its name, so words inside it are not taken for attributes.
  static const std::regex attr(R"re(\s([A-Za-z_:][-A-Za-z0-9_:.]*)(="([^"]*)")?)re");
  std::map<std::string, std::string> out;
  for (std::sregex_iterator it(tag.begin(), tag.end(), attr), end; it != end; ++it)
    out.emplace((*it)[1].str(), Unescape((*it)[3].str()));
  return out;
}

}  // namespace

void HeadlessDriver::SetAsShown(const std::map<std::string, std::string>& typed) {
  pending_ = PostedValues();
  auto* form = ActiveForm();
  // With no active form the values end up empty, and `typed` is not applied either.
  if (!form) return;
  const std::string html = form->RenderHtml();
  static const std::regex option(R"re(<option\b[^>]*>)re");
  for (size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
    std::string kind;
    for (const char* k : {"input", "select", "textarea"})
      if (html.compare(at + 1, std::char_traits<char>::length(k), k) == 0) kind = k;
    const size_t close = html.find('>', at);
    if (kind.empty() || close == std::string::npos) continue;
    size_t last = close + 1;
    if (kind != "input") {
      const size_t e = html.find("</" + kind + ">", close);
      if (e == std::string::npos) continue;
      last = e + kind.size() + 3;
    }
    const std::string text = html.substr(at, last - at);
    // The search goes on after the whole element, even when a check below skips it.
    at = last - 1;
    const std::string tag = text.substr(0, text.find('>') + 1);
    auto a = Attributes(tag);
    const std::string name = a.count("name") ? a["name"] : std::string();
    // Fire and Upload add form and token themselves, so the page's own are left out.
    if (name.empty() || name == "form" || name == "token" || a.count("disabled")) continue;
    if (text.rfind("<input", 0) == 0) {
      const std::string type = a.count("type") ? a["type"] : "text";
      if (type == "file" || type == "button" || type == "submit" || type == "reset" || type == "image") continue;
      if ((type == "checkbox" || type == "radio") && !a.count("checked")) continue;
      pending_.Add(name, a.count("value") ? a["value"] : (type == "checkbox" || type == "radio") ? "on" : "");
    } else if (text.rfind("<select", 0) == 0) {
      // The options chosen; with none, a single choice shows its first one.
      std::vector<std::string> values, chosen;
      for (std::sregex_iterator o(text.begin(), text.end(), option), end; o != end; ++o) {
        auto oa = Attributes(o->str());
        values.push_back(oa["value"]);
        if (oa.count("selected")) chosen.push_back(oa["value"]);
      }
      if (!a.count("multiple") && chosen.empty() && !values.empty()) chosen.push_back(values.front());
      // When the markup selects several options of a single choice the last one counts: chosen {a,
      // b} becomes {b}.
      if (!a.count("multiple") && chosen.size() > 1) chosen.erase(chosen.begin(), chosen.end() - 1);
      for (const auto& v : chosen) pending_.Add(name, v);
    } else {
      // An area's text with its line breaks as the browser sends them.
      std::string body = Unescape(text.substr(tag.size(), text.size() - tag.size() - std::string("</textarea>").size()));
      // HTML drops one line break right after the opening tag, so it is no part of the value.
      if (!body.empty() && body[0] == '\n') body.erase(0, 1);
      std::string posted;
      for (size_t i = 0; i < body.size(); ++i) {
        // The CR of a CR LF pair is skipped and its LF writes both. A lone CR or LF becomes a pair
        // as well.
        if (body[i] == '\r' && i + 1 < body.size() && body[i + 1] == '\n') continue;
        posted += body[i] == '\n' || body[i] == '\r' ? std::string("\r\n") : std::string(1, body[i]);
      }
      pending_.Add(name, posted);
    }
  }
  for (const auto& [name, value] : typed) pending_.Set(name, value);
}

EventAnswer HeadlessDriver::Fire(const std::string& component, const std::string& event, const std::string& param) {
  PostedValues v = pending_;
  // Emptied before the dispatch, so the values serve one event and do not come back if it throws.
  pending_ = PostedValues();
  v.Add("token", App().SecurityToken());
  v.Add("form", ActiveForm() ? ActiveForm()->Name() : "");
  v.Add("c", component);
  v.Add("e", event);
  if (!param.empty()) v.Add("p", param);
  return FireRaw(v);
}

EventAnswer HeadlessDriver::Confirm(bool ok) {
  const OpenDialog* d = App().Dialog();
  if (!d) throw std::logic_error("no dialog is open");
  return Fire(d->Component, ok ? "ok" : "cancel", d->Token);
}

EventAnswer HeadlessDriver::Answer(const std::string& text) {
  const OpenDialog* d = App().Dialog();
  if (!d || !d->Prompt) throw std::logic_error("no prompt is open");
  // Waits in pending_ until the Fire inside Confirm sends it along with the ok.
  Set("str", text);
  return Confirm(true);
}

EventAnswer HeadlessDriver::FireRaw(const PostedValues& values) {
  std::lock_guard<SessionLock> lk(App().Lock());
  App().Touch(c_.Now());
  return c_.DispatchEvent(App(), values);
}

EventAnswer HeadlessDriver::Upload(const std::string& component, std::vector<UploadedFile> files) {
  PostedValues v = pending_;
  pending_ = PostedValues();
  v.Add("token", App().SecurityToken());
  v.Add("form", ActiveForm() ? ActiveForm()->Name() : "");
  std::lock_guard<SessionLock> lk(App().Lock());
  App().Touch(c_.Now());
  // As a browser sends them: each file's bytes, stored by the server under a
  // name of its own in the upload's folder.
  return c_.ReceiveUpload(App(), component, [&](const TIWFileUpload&, const std::string& folder, PostedValues& values) {
    // The form's values reach the controller through this callback; the component is passed apart
    // and is not among them.
    values = v;
    std::vector<UploadedFile> stored;
    for (const auto& f : files) {
      UploadedFile s{f.OriginalName, folder + StoredUploadName(f.OriginalName), 0};
      std::error_code ec;
      std::filesystem::copy_file(f.StoredPath, s.StoredPath, ec);
      // A copy that fails, as when the source file is missing, refuses the whole upload.
      if (ec) throw UploadRefused(400, "Error: solicitud no válida");
      s.Size = std::filesystem::file_size(s.StoredPath, ec);
      stored.push_back(std::move(s));
    }
    return stored;
  });
}

std::string HeadlessDriver::Page(const std::string& path) {
  std::lock_guard<SessionLock> lk(App().Lock());
  App().Touch(c_.Now());
  return c_.RenderPage(App(), path);
}

}  // namespace kvr::web
