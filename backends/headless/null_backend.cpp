// The headless backend: nothing is drawn or played; input comes from scripts or the bot.
namespace backends::headless {
int Placeholder() { return 0; }
}
