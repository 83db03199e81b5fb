/*
 * Instantiates the translator template for abstract identifiers and the receptacle interface.
 */
#include "Iges/HwTranslatorGeneric.h"

#include "translate/HwTSLibTranslator.h"

template class HwTSLibTranslator<HwAbstractIdentifier, HwTSLibReceptacleInterface>;
