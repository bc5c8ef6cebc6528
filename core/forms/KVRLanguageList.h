// What the administration's language list (registered as "TfrmLanguageQuery")
// takes from the form that opens it: whose texts it lists and which of them,
// 0 the form's own components, 1 those it takes from its base form. The
// registry's factory links the opener with 0; an opener that wants 1 says so
// through this interface, before the list first renders.
#pragma once

namespace kvr::web {
class TIWAppForm;
}

namespace kvr {

class TKVRLanguageListLink {
 public:
  virtual ~TKVRLanguageListLink() = default;
  // `source` must outlive the list: the list is opened over it.
  virtual void LinkLanguageSource(web::TIWAppForm& source, int parentMode) = 0;
};

}  // namespace kvr
