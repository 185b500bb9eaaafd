#pragma once
// How a transition condition tests its parameter:
//   Greater, Less        float or int parameter against the threshold
//   Equals, NotEquals    int parameter (or float, exactly) against the threshold
//   If, IfNot            bool parameter true / false (If also takes a trigger)
//   Trigger              trigger parameter set (cleared when the transition fires)
namespace fw {

enum class AnimatorConditionMode { Greater, Less, Equals, NotEquals, If, IfNot, Trigger };

}  // namespace fw
