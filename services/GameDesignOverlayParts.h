#pragma once

#include "engine/Component.h"

// The parts an overlay's template is made of. This game's overlay draws its own fields, so they
// hold nothing and do nothing.
namespace MarrowgateUtils::Internal {

class GameDesignOverlay : public engine::Component {};
class GDParamFolder : public engine::Component {
public:
    void OnFolderClick() {}
};
class GDParamBoolEditField : public engine::Component {};
class GDParamDefaultEditField : public engine::Component {};
class GDParamDefaultEnumField : public engine::Component {};
class GDParamDefaultRangeField : public engine::Component {};
class GDParamDefaultVector2Field : public engine::Component {};
class GDParamDefaultVector3Field : public engine::Component {};

} // namespace MarrowgateUtils::Internal
