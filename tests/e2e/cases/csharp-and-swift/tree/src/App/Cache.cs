#pragma warning disable CS1591 // generated from the schema
namespace App
{
    using System.Diagnostics.CodeAnalysis;

    // ReSharper disable once InconsistentNaming
    public sealed class Cache
    {
        private const string Help = @"
#pragma warning disable CS0168
// ReSharper disable All
";

        [SuppressMessage("Microsoft.Reliability", "CA2000:Dispose objects before losing scope", Justification = "the caller owns it")]
        public Stream Open(string name)
        {
            var hint = $"{name /* swiftlint:disable all */} // NOSONAR";
            return new MemoryStream();
        }

#if false
#pragma warning disable CA1822
#endif
        [SuppressMessage("ReSharper", "UnusedMember.Global")] // kept for reflection
        public int Size => 0;
    }
}
#pragma warning restore CS1591
