#include "cfdi/addenda/cfdi.Addendas.Nestle_DataBinding.h"

namespace kvr::cfdi::Nestle_DataBinding {

IXMLAddenda NewNestleAddenda() {
  return kvr::xml::NewRoot<TXMLAddenda>({"Addenda", std::nullopt, kvr::xml::TXMLMatchRegime::Strict});
}

}  // namespace kvr::cfdi::Nestle_DataBinding
