// Every action, for code that builds animations: interval actions on node properties, instant
// actions and call-backs, composites (sequence, spawn, repeat, targeted), eases and the
// named-property tween. The scheduler and the action manager have headers of their own.
#pragma once

#include "engine/actions/Action.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionTween.h"
