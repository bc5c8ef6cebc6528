/*
 * Starts an addenda from nothing, fixing its root's name and the strict matching of names.
 */
#include "cfdi/addenda/cfdi.Addendas.Yanfeng_DataBinding.h"

namespace kvr::cfdi::Yanfeng_DataBinding {

IXMLAddendaYFAI NewYanfengAddenda() {
  return kvr::xml::NewRoot<TXMLAddendaYFAI>(
      {"AddendaYFAI", std::nullopt, kvr::xml::TXMLMatchRegime::Strict});
}

}  // namespace kvr::cfdi::Yanfeng_DataBinding
