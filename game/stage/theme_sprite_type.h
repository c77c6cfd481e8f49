// Which of the theme's HUD icons an image shows.
#pragma once

enum class ThemeSpriteType : int { Bigfish = 0, Snow = 1, Bonus = 2 };
