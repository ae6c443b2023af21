// The pupils who work in their own pages during the lesson test: filled in with the
// workbench's Trieda menu.
export async function pupilPageSteps() {
  return { handedIn: {} };
}
