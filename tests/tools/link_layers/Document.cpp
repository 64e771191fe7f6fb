// The document's side of the link-layering fixture: it declares the window's function by
// hand, which no include check sees, and calls it.
int MqFixtureWindowCount();

int MqFixtureDocumentViews()
{
  return MqFixtureWindowCount() + 1;
}
