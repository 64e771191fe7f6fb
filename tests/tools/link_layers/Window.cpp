// The window's side of the link-layering fixture: a function only the window defines.
int MqFixtureWindowCount()
{
  return 1;
}
