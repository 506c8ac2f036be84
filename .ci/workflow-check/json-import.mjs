// The workflow parser imports its schema, a JSON file, without the import
// attribute that Node 20 asks for; this load hook adds it.
export async function load(url, context, nextLoad) {
    if (url.endsWith(".json") && context.importAttributes?.type === undefined) {
        return nextLoad(url, { ...context, importAttributes: { type: "json" } });
    }
    return nextLoad(url, context);
}
