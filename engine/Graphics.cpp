#include "engine/Render.h"
namespace engine::detail { void RenderScene(IRenderBackend&) {} }
