#include "defend/EscapeMove.h"

void EscapeMove::OnActivated() {
    // Turned in place: a second activation on the right turns it back.
    if (Position().x > 0) velX.range.y = -velX.range.y;
    lastPos = Position();
    VelocityOverTimeMove::OnActivated();
}
